// The reports controller against the loopback demo service: what it asks for, the newest
// answer only, failures over shown data, table state across reloads, the date range and
// export dialogs, the charts and key figures as the screen draws them, and every export path
// (shared PDF, printed PDF, spreadsheet) with its failures over fake share and print
// channels. The delivered spreadsheet is read back with xlsx2csv.
#include "core/api/api_client.h"
#include "core/data/data_sync.h"
#include "core/i18n/app_translations.h"
#include "core/platform/channels.h"
#include "core/session/scoped.h"
#include "core/utils/bidi.h"
#include "core/utils/clock.h"
#include "core/widgets/sheet_host.h"
#include "core/widgets/toast.h"
#include "features/reports/reports_controller.h"
#include "support/await.h"
#include "support/demo_reports.h"
#include "support/fake_channels.h"
#include "support/pdf_reader.h"
#include "support/screen_fixture.h"

#include <QFile>
#include <QNetworkAccessManager>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {
const QString kPdf = QStringLiteral("application/pdf");

// Takes the section asked for from each request in arrival order, so a list comparison checks both
// which sections were requested and their order. A request without a section gives an empty string
// instead of being skipped.
QStringList reportsControllerKeysOf(const QList<RecordedRequest> &requests)
{
    QStringList out;
    for (const RecordedRequest &r : requests)
        out.append(r.query.value("section").toString());
    return out;
}

// Builds the map that ReportChart::fromJson reads. The neutral default key matters because the key
// alone can decide how a chart is drawn: "flow" is a trend whatever its type.
QVariantMap chart(const QString &type, const QVariantList &labels, const QVariantList &series, const QString &key = "c")
{
    return {{"key", key}, {"title", "T"}, {"type", type}, {"labels", labels}, {"series", series}};
}
QVariantMap serie(const QString &name, const QVariantList &data) { return {{"name", name}, {"data", data}}; }
} // namespace

// Each test function starts from the state that init() builds: a new controller, fresh fake
// channels, a fixed clock and no toast. Only the service and the toast overlay last for the whole
// run, so anything else a test changes in a singleton must be put back by the test or by init()
// and cleanup().
class TestReportsController : public QObject
{
    Q_OBJECT

    ScreenFixture fx;
    // Refers into fx, so fx has to stay declared above it: members are initialised in declaration
    // order.
    TestService &service = fx.service;
    QObject toastOverlay;
    std::unique_ptr<FakeChannel> share;
    std::unique_ptr<FakeChannel> print;
    // What the fake share channel does next, told by the type held: a bool is returned as the
    // answer, while a string is thrown as a PlatformException with that text. printAnswer works
    // the same way.
    QVariant shareAnswer = true;
    QVariant printAnswer = true;
    QByteArray sharedBytes; // the last shared file as the share service found it

    // Gives the controller once its first reply is shown, so a test's own requests start from a
    // settled state.
    ReportsController *loaded()
    {
        ReportsController *c = ReportsController::scoped();
        // QTRY_VERIFY leaves its function with a bare return on failure, which would not compile
        // in a function returning a pointer, hence the lambda called on the spot. After a timeout
        // the test is marked failed, but the controller is still returned and the caller runs on.
        [&] { QTRY_VERIFY(c->hasData() && !c->loading()); }();
        return c;
    }
    // Path given to the most recent share call, or an empty string when nothing was shared. By the
    // time a test reads it the file itself may be gone; its content is in sharedBytes.
    QString sharedPath() const { return share->calls.isEmpty() ? QString() : share->calls.last().args.toMap().value("path").toString(); }

private slots:
    // Runs once. A failure here makes Qt Test skip all the test functions, so a service that did
    // not start shows up as one error and not as many.
    void initTestCase()
    {
        QVERIFY(fx.start());
        DemoReports::install(service);
        Toast::I().attachOverlay(&toastOverlay);
    }

    // Runs before every test function and every data row. The sign-in and the clock must be set
    // before a test first calls ReportsController::scoped(), since the controller sends its first
    // request as soon as it is made.
    void init()
    {
        fx.reset();
        DemoReports::install(service);
        Scoped::clear();
        ScreenFixture::signIn("admin", {{"reports", true}});
        // The expected dates all follow from this day: this_month is 1 to 31 May, last_month is
        // April, and the range dialog ends at 20 May.
        Clock::setFixed(QDateTime(QDate(2025, 5, 20), QTime(10, 30)));
        Toast::I().reset();
        shareAnswer = true;
        printAnswer = true;
        sharedBytes.clear();
        share = std::make_unique<FakeChannel>(Channels::Share, [this](const QString &, const QVariant &args) {
            // The file is read during the call because the controller deletes it once the channel
            // has answered. Reading comes before the throw, so a failing share records its bytes
            // too; a file that can't be opened leaves them empty.
            QFile file(args.toMap().value("path").toString());
            sharedBytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
            if (shareAnswer.typeId() == QMetaType::QString)
                throw PlatformException(shareAnswer.toString());
            return shareAnswer;
        });
        print = std::make_unique<FakeChannel>(Channels::Print, [this](const QString &, const QVariant &) {
            if (printAnswer.typeId() == QMetaType::QString)
                throw PlatformException(printAnswer.toString());
            return printAnswer;
        });
    }

    // Runs after failed tests as well. The controller is dropped before the fake channels it
    // calls, and the real clock comes back last.
    void cleanup()
    {
        Scoped::clear();
        share.reset();
        print.reset();
        SheetHost::I().setPresenter(nullptr);
        Clock::reset();
    }

    void firstLoadShowsOverviewOfThisMonth()
    {
        ReportsController *c = ReportsController::scoped();
        // Loading is already true here because the request starts with the controller, and no
        // answer can come in until QTRY_VERIFY below runs the event loop.
        QVERIFY(c->loading());
        QVERIFY(!c->hasData());
        QTRY_VERIFY(c->hasData());
        QVERIFY(!c->loading());
        // Compares the whole query, so an extra parameter fails the test just as a wrong one does.
        QCOMPARE(service.last("reports_v2").query, (QVariantMap{{"section", "overview"}, {"p", "this_month"}}));
        QCOMPARE(c->sec().key, QString("overview"));
        QCOMPARE(c->currency(), QString("USD"));
        // The period in the program's own words and date style, the same on both sides.
        QCOMPARE(Bidi::plain(c->subtitle()), QString("May 1, 2025 – May 31, 2025 · compared with Apr 1, 2025 – Apr 30, 2025"));
        // No request is made between the two languages: the same reply is worded again when the
        // subtitle is read.
        AppTranslations::I().setLanguage("ar");
        QVERIFY2(Bidi::plain(c->subtitle()).startsWith(QString::fromUtf8("1 مايو 2025 – 31 مايو 2025 · ")),
                 qPrintable(c->subtitle()));
        // The translations are a singleton, so the English checks that follow need the language
        // set back.
        AppTranslations::I().setLanguage("en");
        QCOMPARE(c->otherNote(), QString("3 records in a currency other than USD are not counted in these numbers"));
        QCOMPARE(c->sectionChips().size(), DemoReports::sectionKeys().size());
        QVERIFY(c->sectionChips().first().value<RpChip>().selected);
        // The same controller comes back on the next visit.
        QCOMPARE(ReportsController::scoped(), c);
    }

    void queries()
    {
        ReportsController *c = loaded();
        QSignalSpy loads(&service, &TestService::received);
        c->setPreset("last_month");
        QTRY_COMPARE(service.last("reports_v2").query, (QVariantMap{{"section", "overview"}, {"p", "last_month"}}));
        // The service records a request before the controller has its reply, so seeing the right
        // query is not enough; the start date in the data shows that the April answer has been
        // applied.
        QTRY_COMPARE(c->data()->from.toString(), QString("2025-04-01"));

        c->setRange(QDate(2025, 3, 3), QDate(2025, 3, 9));
        QTRY_COMPARE(service.last("reports_v2").query,
                     (QVariantMap{{"section", "overview"}, {"from", "2025-03-03"}, {"to", "2025-03-09"}}));
        // Eight presets plus "custom", which is added at the end only while a free range is
        // chosen. Choosing a preset drops the range, and the count goes back to eight below.
        QCOMPARE(c->presetChips().size(), 9);
        QCOMPARE(c->presetChips().last().value<RpChip>().key, QString("custom"));
        QVERIFY(c->presetChips().last().value<RpChip>().selected);
        c->setPreset("7d");
        QCOMPARE(c->presetChips().size(), 8);
        QTRY_COMPARE(service.last("reports_v2").query, (QVariantMap{{"section", "overview"}, {"p", "7d"}}));

        // The selected section does not reload; the selected preset does.
        QTRY_VERIFY(!c->loading());
        // Taken only once loading has ended, so no request still under way can shift it. Here it
        // is 4: the first load, last_month, the range and 7d. The repeated section adds nothing,
        // 7d again makes 5, sales 6 and the data change 7.
        const int before = service.count("reports_v2");
        c->setSection("overview");
        c->setPreset("7d");
        QTRY_COMPARE(service.count("reports_v2"), before + 1);
        c->setSection("sales");
        QTRY_COMPARE(service.last("reports_v2").query, (QVariantMap{{"section", "sales"}, {"p", "7d"}}));
        QTRY_COMPARE(c->sec().key, QString("sales"));
        // A data change anywhere reloads the shown section and period.
        DataSync::I().setDebounceMs(10);
        DataSync::I().changed("sales_create");
        QTRY_COMPARE(service.count("reports_v2"), before + 3);
        DataSync::I().setDebounceMs(DataSync::kDebounceMs);
    }

    void onlyTheNewestAnswerIsShown()
    {
        ReportsController *c = loaded();
        // Created after the first load has finished, so it counts just the cash and stock answers.
        QSignalSpy answers(ApiClient::I().network(), &QNetworkAccessManager::finished);
        const QVariantMap slow = DemoReports::reply({{"section", "cash"}}, QDate(2025, 5, 20));
        // The delayed reply serves a single request; the stock request after it gets the usual
        // quick answer, which is what makes the two arrive in reverse order.
        service.once("reports_v2", TestReply::json(slow).after(300));
        c->setSection("cash");
        // Waits until the cash request has reached the service (the first load is 1, cash is 2).
        // Switching to stock earlier could let the stock request take the delayed cash reply.
        QTRY_COMPARE(service.count("reports_v2"), 2);
        c->setSection("stock");
        QTRY_COMPARE(c->sec().key, QString("stock"));
        // The older, slower cash answer arrives after the stock one and is dropped.
        QTRY_COMPARE(answers.count(), 2);
        // The spy may hear of the late answer before the controller has dealt with it. This runs
        // what is still queued, so a wrongly accepted cash reply would show in the next line.
        QCoreApplication::processEvents();
        QCOMPARE(c->sec().key, QString("stock"));
        QVERIFY(!c->loading());
    }

    void failures()
    {
        // Set before the controller exists, because its first request goes out on creation.
        service.once("reports_v2", TestReply::refusal("server_busy", 500));
        ReportsController *c = ReportsController::scoped();
        QTRY_VERIFY(c->hasError());
        QVERIFY(!c->hasData());
        QVERIFY(!c->loading());
        // Entry 0 means no toast since the reset in init(). With nothing on show the failure is
        // reported through hasError() alone; a toast is added only when older data stays visible.
        QCOMPARE(Toast::I().entry(), 0);
        c->load();
        QTRY_VERIFY(c->hasData());
        QVERIFY(!c->hasError());
        // Over a shown reply: the reply stays, the choice is kept, a toast tells.
        service.once("reports_v2", TestReply::refusal("server_busy", 500));
        c->setSection("sales");
        QTRY_VERIFY(c->hasError());
        // sec() belongs to the reply on show and section() to the user's choice. They differ after
        // a failed change, and the chips follow the choice.
        QCOMPARE(c->sec().key, QString("overview"));
        QCOMPARE(c->section(), QString("sales"));
        QCOMPARE(Toast::I().kind(), QString("error"));
        QVERIFY(!c->sectionChips().first().value<RpChip>().selected);
    }

    void tableStateSurvivesReload()
    {
        ReportsController *c = loaded();
        c->setSection("sales");
        QTRY_COMPARE(c->sec().key, QString("sales"));
        ReportTableModel *m = c->tables().first();
        QCOMPARE(m->count(), 32 - 1); // the element that is not a list is skipped
        // First sort on a numeric column, which orders from the largest down; that is why
        // ascending() is expected to be false after the reload.
        m->sortBy(2);
        m->setQuery("screen");
        m->toggleShowAll();
        // The top cell is remembered along with the settings, to prove that the new model really
        // applies the kept sort and filter and doesn't just report them.
        const QString top = m->text(0, 0);
        c->load();
        // A reload replaces the table models, so a different pointer marks its end. The old m is
        // only compared here and must not be used again before the next line reassigns it.
        QTRY_VERIFY(c->tables().first() != m);
        m = c->tables().first();
        QCOMPARE(m->sortColumnValue(), 2);
        QVERIFY(!m->ascending());
        QCOMPARE(m->query(), QString("screen"));
        QVERIFY(m->showAll());
        QCOMPARE(m->text(0, 0), top);
        // Another period starts afresh; coming back finds the kept state.
        c->setPreset("last_month");
        QTRY_COMPARE(c->data()->from.toString(), QString("2025-04-01"));
        // Column -1 means unsorted. State is kept per period, so April starts empty while the May
        // state waits for the return to this_month.
        QCOMPARE(c->tables().first()->sortColumnValue(), -1);
        QCOMPARE(c->tables().first()->query(), QString());
        c->setPreset("this_month");
        QTRY_COMPARE(c->data()->from.toString(), QString("2025-05-01"));
        QCOMPARE(c->tables().first()->query(), QString("screen"));
    }

    // Arabic mirrors every table; the kept sort names the table's column, so switching the
    // language or reloading keeps the same column sorted.
    void tablesMirrorWithTheLanguage()
    {
        ReportsController *c = loaded();
        c->setSection("sales");
        QTRY_COMPARE(c->sec().key, QString("sales"));
        ReportTableModel *m = c->tables().first();
        // Mirroring shows column i at n - 1 - i. With three columns, column 2 moves to 0 and
        // column 0 to 2, which is where n - 3 and n - 1 below come from.
        const int n = m->columnCount();
        QVERIFY(n >= 3);
        QVERIFY(!m->mirrored());
        m->sortBy(2);
        const QString top = m->text(0, 0);
        const QString sorted = m->headerData(2, Qt::Horizontal).toString();
        // Switching the language turns the existing model round at once, without a request or a
        // new model, so m stays valid and no waiting is needed.
        AppTranslations::I().setLanguage("ar");
        QVERIFY(m->mirrored());
        QCOMPARE(m->sortColumnValue(), n - 3);
        QCOMPARE(m->headerData(n - 3, Qt::Horizontal).toString(), sorted);
        QCOMPARE(m->text(0, n - 1), top);
        // Unlike the switch, this makes a new model, which has to come up mirrored and still find
        // the kept column.
        c->load();
        QTRY_VERIFY(c->tables().first() != m);
        m = c->tables().first();
        QVERIFY(m->mirrored());
        QCOMPARE(m->sortColumnValue(), n - 3);
        QVERIFY(!m->ascending());
        QCOMPARE(m->text(0, n - 1), top);
        AppTranslations::I().setLanguage("en");
        QVERIFY(!m->mirrored());
        QCOMPARE(m->sortColumnValue(), 2);
        QCOMPARE(m->text(0, 0), top);
    }

    void customRangeDialog()
    {
        ReportsController *c = loaded();
        // One answer is used per dialog: the null stands for a dismissed dialog, the map for a
        // picked range. The returned object records what each dialog was opened with.
        auto scripted = SheetHost::I().setScriptedAnswers({QVariant(), QVariantMap{{"from", "2025-03-03"}, {"to", "2025-03-09"}}});
        awaitTask(c->pickRangeTask());
        QCOMPARE(c->preset(), QString("this_month"));
        QCOMPARE(scripted->requests.size(), 1);
        // The period ends on 31 May, but the dialog opens with its end on 20 May, the fixed today
        // and the last day offered.
        QCOMPARE(scripted->requests.first().args,
                 (QVariantMap{{"first", "2019-01-01"}, {"last", "2025-05-20"}, {"start", "2025-05-01"}, {"end", "2025-05-20"}}));
        awaitTask(c->pickRangeTask());
        QCOMPARE(c->preset(), QString("custom"));
        QCOMPARE(c->range(), std::optional(qMakePair(QDate(2025, 3, 3), QDate(2025, 3, 9))));
        QTRY_COMPARE(service.last("reports_v2").query.value("from").toString(), QString("2025-03-03"));
        // The next dialog opens on the chosen range.
        SheetHost::I().setScriptedAnswers({QVariant()});
        awaitTask(c->pickRangeTask());
        // Setting new scripted answers starts a new list of requests, so first() is the dialog
        // just opened and not the one that began at 1 May.
        QCOMPARE(SheetHost::I().scriptedRequests().first().args.value("start").toString(), QString("2025-03-03"));
    }

    void chartMapping_data()
    {
        QTest::addColumn<QVariantMap>("chart");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QVariantList>("items");
        QTest::addColumn<QString>("labelB");
        const QVariantList abc{"A", "B", "C"};
        // The numeric string "3" counts as 3. A is dropped for its zero, yet B and C keep the
        // second and third colours, so a colour stays with its label whatever else is left out.
        QTest::newRow("donut skips zero, keeps colours")
            << chart("donut", abc, {0, 5, "3"}) << "donut"
            << QVariantList{QVariantMap{{"label", "B"}, {"value", 5.0}, {"color", "#124E4A"}},
                            QVariantMap{{"label", "C"}, {"value", 3.0}, {"color", "#C27A12"}}}
            << "";
        // Text that is no number reads as 0 and negative values can't be slices, so nothing
        // remains and the kind becomes "empty".
        QTest::newRow("donut of zeros") << chart("donut", abc, {0, "x", -2}) << "empty" << QVariantList{} << "";
        // value comes from the first series and value2 from the third; the 9s of the second appear
        // nowhere. The third has one value only, so point b has no value2 key at all, not a zero.
        QTest::newRow("line with three series draws first and third")
            << chart("line", {"a", "b"}, {serie("one", {1, 2}), serie("two", {9, 9}), serie("three", {3})}) << "trend"
            << QVariantList{QVariantMap{{"label", "a"}, {"value", 1.0}, {"value2", 3.0}},
                            QVariantMap{{"label", "b"}, {"value", 2.0}}}
            << "three";
        QTest::newRow("flow key is a trend whatever the type")
            << chart("bar", {"a"}, {serie("in", {4}), serie("out", {1})}, "flow") << "trend"
            << QVariantList{QVariantMap{{"label", "a"}, {"value", 4.0}, {"value2", 1.0}}} << "out";
        // Trend points keep zeros, unlike donut slices: the unreadable "x" becomes a point at 0.
        // With a single series there is neither a value2 nor a second label.
        QTest::newRow("area with one series") << chart("area", {"a", "b"}, {serie("s", {"2", "x"})}) << "trend"
                                              << QVariantList{QVariantMap{{"label", "a"}, {"value", 2.0}},
                                                              QVariantMap{{"label", "b"}, {"value", 0.0}}}
                                              << "";
        // A trend needs at least one value other than zero; a flat line at 0 is reported as
        // "empty".
        QTest::newRow("only zeros") << chart("line", {"a"}, {serie("s", {0}), serie("t", {0})}) << "empty" << QVariantList{} << "";
        QTest::newRow("no series") << chart("bars", abc, {"not a map"}) << "empty" << QVariantList{} << "";
        // Rows stop at the shorter list, so three labels with two values give A and B. Bars draw
        // the first series only.
        QTest::newRow("bars: more labels than values")
            << chart("bars", abc, {serie("s", {7, 1}), serie("t", {9, 9, 9})}) << "bars"
            << QVariantList{QVariantMap{{"label", "A"}, {"value", 7.0}}, QVariantMap{{"label", "B"}, {"value", 1.0}}} << "";
    }
    void chartMapping()
    {
        QFETCH(QVariantMap, chart);
        QFETCH(QString, kind);
        QFETCH(QVariantList, items);
        QFETCH(QString, labelB);
        const RpChartView v = ReportsView::chart(ReportChart::fromJson(chart));
        QCOMPARE(v.kind, kind);
        // Each kind fills its own list. "empty" falls through to rows, which must then be empty
        // too.
        QCOMPARE(kind == "donut" ? v.slices : kind == "trend" ? v.points : v.rows, items);
        if (kind == "trend")
            QCOMPARE(v.labelB, labelB);
    }

    void keyFigureTiles()
    {
        // Equal values give "= 0%" and a deltaGood of -1, neither good nor bad. With a previous
        // value the bottom line shows it and the hint H is not used.
        const RpKpiView same = ReportsView::kpi(ReportKpi::fromJson({{"label", "L"}, {"value", 10}, {"prev", 10}, {"type", "money"}, {"hint", "H"},
                                                   {"tone", "good"}}),
                                                  "USD");
        QCOMPARE(Bidi::plain(same.value), QString("$10"));
        QCOMPARE(Bidi::plain(same.delta), QString("= 0%"));
        QCOMPARE(same.deltaGood, -1);
        QCOMPARE(Bidi::plain(same.bottom), QString("Before: $10"));
        QCOMPARE(same.tone, QString("good"));
        // Without a previous value there is no change to show and the hint takes the bottom line.
        // A tone that isn't known, here "odd", becomes empty.
        const RpKpiView noPrev =
            ReportsView::kpi(ReportKpi::fromJson({{"label", "L"}, {"value", 3}, {"type", "int"}, {"hint", "H"}, {"tone", "odd"}}), "");
        QCOMPARE(Bidi::plain(noPrev.delta), QString());
        QCOMPARE(Bidi::plain(noPrev.bottom), QString("H"));
        QCOMPARE(noPrev.tone, QString());
    }

    void exportRows()
    {
        const auto keys = [](const QList<RpExportRow> &rows) {
            QStringList out;
            for (const RpExportRow &r : rows)
                out.append(r.key);
            return out;
        };
        QCOMPARE(keys(ReportsView::exportRows("sales", "Sales")),
                 (QStringList{"excel_this", "pdf_this", "print_this", "excel_all", "pdf_all"}));
        const QList<RpExportRow> stock = ReportsView::exportRows("stock", "Stock");
        // The order counts: rows are picked by index below and in exportSheetStartsTheChosenRow.
        // The stock section puts two count rows in the middle, the first of them carrying the
        // divider.
        QCOMPARE(keys(stock), (QStringList{"excel_this", "pdf_this", "print_this", "count_pdf", "count_excel", "excel_all", "pdf_all"}));
        QCOMPARE(stock.first().title, QString("Excel · Stock"));
        QVERIFY(stock.at(3).divider);
        QCOMPARE(stock.at(3).which, QString("stocktake"));
    }

    void pdfOfShownSectionSendsNoRequest()
    {
        ReportsController *c = loaded();
        // The section on show is already loaded, so its PDF is made from that data and this count
        // must not move.
        const int before = service.count("reports_v2");
        awaitTask(c->pdfTask("overview"));
        QCOMPARE(service.count("reports_v2"), before);
        QCOMPARE(share->calls.size(), 1);
        QCOMPARE(share->calls.first().args.toMap().value("mimeType").toString(), kPdf);
        QVERIFY(sharedPath().endsWith("/morvelta-overview-2025-05-01_2025-05-31.pdf"));
        QVERIFY(!QFile::exists(sharedPath())); // removed once the share service answered
        PdfReader pdf(sharedBytes);
        QVERIFY(pdf.ok());
        QVERIFY(pdf.text(0).contains("Overview"));
        QVERIFY(print->calls.isEmpty());
        QCOMPARE(c->busy(), QString());
        // The toast from the start is still the last one: a successful share adds none, whereas a
        // successful print does.
        QCOMPARE(Toast::I().message(), QString("Preparing the file…"));
    }

    void pdfOfAllSectionsAsksEachOtherSectionInOrder()
    {
        ReportsController *c = loaded();
        // Forgets the first load, so the list compared below holds only what the export asked for.
        service.requests.clear();
        awaitTask(c->pdfTask("all"), 60000);
        // Overview is left out because it is the section on show. The stocktake is no section chip
        // but is still asked for, after all the others.
        QStringList expected = DemoReports::sectionKeys().mid(1);
        expected.append("stocktake");
        QCOMPARE(reportsControllerKeysOf(service.requestsTo("reports_v2")), expected);
        for (const RecordedRequest &r : service.requestsTo("reports_v2"))
            QCOMPARE(r.query.value("p").toString(), QString("this_month"));
        QVERIFY(sharedPath().endsWith("/morvelta-reports-2025-05-01_2025-05-31.pdf"));
        QCOMPARE(c->sec().key, QString("overview"));
    }

    void printGoesToThePrintChannelOnly()
    {
        ReportsController *c = loaded();
        awaitTask(c->pdfTask("overview", true));
        QCOMPARE(print->methods(), QStringList{"printPdf"});
        const QVariantMap args = print->calls.first().args.toMap();
        QCOMPARE(args.value("name").toString(), QString("morvelta-overview-2025-05-01_2025-05-31.pdf"));
        QVERIFY(share->calls.isEmpty());
        QCOMPARE(Toast::I().kind(), QString("success"));
        QCOMPARE(Toast::I().message(), AppTranslations::I().tr("print.sent"));
        // A cancelled print dialog is no failure.
        printAnswer = false;
        // The channel now answers false, which is reported as "info"; a thrown exception, tried
        // next, is reported as "error". Either way busy() has to end empty or later exports would
        // be refused.
        awaitTask(c->pdfTask("overview", true));
        QCOMPARE(Toast::I().kind(), QString("info"));
        printAnswer = QString("unavailable");
        awaitTask(c->pdfTask("overview", true));
        QCOMPARE(Toast::I().kind(), QString("error"));
        QCOMPARE(c->busy(), QString());
    }

    void failedSectionStopsTheAllPdf()
    {
        ReportsController *c = loaded();
        // Replaces the answer for every later request, not just one: stock is refused and the
        // other sections still get their demo data. One failed section must leave nothing shared,
        // not a shorter PDF.
        service.on("reports_v2", [](const RecordedRequest &r) {
            if (r.query.value("section") == "stock")
                return TestReply::refusal("server_error", 500);
            return TestReply::json(DemoReports::reply(r.query, QDate(2025, 5, 20)));
        });
        awaitTask(c->pdfTask("all"), 60000);
        QVERIFY(share->calls.isEmpty());
        QCOMPARE(Toast::I().kind(), QString("error"));
        QCOMPARE(Toast::I().message(), AppTranslations::I().tr("err.server_error"));
        QCOMPARE(c->busy(), QString());
    }

    void shareFailuresAndCancel()
    {
        ReportsController *c = loaded();
        // A share answered with false is a cancel and gives an "info" toast; the exception after
        // it gives "error". The second export also shows that a cancel frees the controller again.
        shareAnswer = false; // the user closed the save dialog
        awaitTask(c->pdfTask("overview"));
        QCOMPARE(Toast::I().kind(), QString("info"));
        shareAnswer = QString("unavailable");
        awaitTask(c->pdfTask("overview"));
        QCOMPARE(Toast::I().kind(), QString("error"));
        QCOMPARE(c->busy(), QString());
    }

    void oneExportAtATime()
    {
        ReportsController *c = loaded();
        service.on("reports_export", TestReply::raw("PK", ReportsController::kXlsxType).after(300));
        // The task runs as soon as it is called, so busy() is set before the first wait. The 300
        // ms delay of the answer keeps it running during the two attempts below.
        auto first = c->excelTask("sales");
        QCOMPARE(c->busy(), QString("xlsx"));
        // Clears the toast of the running export, so that entry 0 proves the two refused ones stay
        // silent.
        Toast::I().reset();
        awaitTask(c->pdfTask("overview"));
        awaitTask(c->excelTask("overview"));
        QCOMPARE(Toast::I().entry(), 0);
        // awaitTask takes the task over, so the named one has to be moved in. Only this export
        // reaches the service and the share channel.
        awaitTask(std::move(first));
        QCOMPARE(service.count("reports_export"), 1);
        QCOMPARE(share->calls.size(), 1);
        QCOMPARE(c->busy(), QString());
    }

    void spreadsheetIsDeliveredWithTheDemoCells()
    {
        ReportsController *c = loaded();
        c->setPreset("last_month");
        // The file name carries the dates of the shown data, so the April reply must be in before
        // the export starts.
        QTRY_COMPARE(c->data()->from.toString(), QString("2025-04-01"));
        awaitTask(c->excelTask("sales"));
        QCOMPARE(service.last("reports_export").query, (QVariantMap{{"which", "sales"}, {"p", "last_month"}}));
        QCOMPARE(share->calls.size(), 1);
        QCOMPARE(share->calls.first().args.toMap().value("mimeType").toString(), QString(ReportsController::kXlsxType));
        QVERIFY(sharedPath().endsWith("/morvelta-sales-2025-04-01_2025-04-30.xlsx"));
        const QString tool = QStandardPaths::findExecutable("xlsx2csv");
        // A missing tool fails the test instead of skipping it.
        QVERIFY2(!tool.isEmpty(), "xlsx2csv is not installed (scripts/deps.sh)");
        QTemporaryDir dir;
        // The shared file is already deleted, so the kept bytes go into a file of their own. It is
        // closed before the tool starts, since buffered bytes would otherwise be missing from what
        // it reads.
        QFile copy(dir.filePath("shared.xlsx"));
        QVERIFY(copy.open(QIODevice::WriteOnly) && copy.write(sharedBytes) == sharedBytes.size());
        copy.close();
        QProcess p;
        p.start(tool, {copy.fileName()});
        QVERIFY(p.waitForFinished(30000));
        const QString csv = QString::fromUtf8(p.readAllStandardOutput());
        QVERIFY2(csv.contains("Products sold"), qPrintable(csv.left(400)));
        QVERIFY(csv.contains("Product,Qty,Amount"));
        QVERIFY(csv.contains("Screen iPhone 12 #1,"));
        QVERIFY(csv.contains("Gift card"));
    }

    void spreadsheetFailures()
    {
        ReportsController *c = loaded();
        // The demo service refuses this export, and the refusal's own message reaches the toast.
        // The dropped connection after it has no answer at all and must end the same way: an
        // error, nothing shared, not busy.
        awaitTask(c->excelTask("devices"));
        QVERIFY(share->calls.isEmpty());
        QCOMPARE(Toast::I().kind(), QString("error"));
        QCOMPARE(Toast::I().message(), AppTranslations::I().tr("err.forbidden"));
        service.on("reports_export", TestReply::dropped());
        awaitTask(c->excelTask("sales"));
        QCOMPARE(Toast::I().kind(), QString("error"));
        QVERIFY(share->calls.isEmpty());
        QCOMPARE(c->busy(), QString());
    }

    void exportSheetStartsTheChosenRow()
    {
        ReportsController *c = loaded();
        c->setSection("stock");
        QTRY_COMPARE(c->sec().key, QString("stock"));
        const QList<RpExportRow> rows = ReportsView::exportRows("stock", "Stock");
        // Index 4 is count_excel, so the sheet is opened from stock while the export asks for
        // "stocktake".
        auto scripted = SheetHost::I().setScriptedAnswers({QVariant::fromValue(rows.at(4))}); // count sheet, Excel
        awaitTask(c->openExportTask());
        QVariantList offered;
        for (const RpExportRow &r : rows)
            offered.append(QVariant::fromValue(r));
        // The sheet receives its rows as a list of variants, so the expected rows are wrapped the
        // same way before comparing.
        QCOMPARE(scripted->requests.first().args.value("rows").toList(), offered);
        QCOMPARE(service.last("reports_export").query.value("which").toString(), QString("stocktake"));
        QVERIFY(sharedPath().endsWith("/morvelta-stocktake-2025-05-01_2025-05-31.xlsx"));
        // A dismissed sheet starts nothing.
        SheetHost::I().setScriptedAnswers({QVariant()});
        awaitTask(c->openExportTask());
        // Still the one request from the first sheet.
        QCOMPARE(service.count("reports_export"), 1);
    }

    void namesNeverMakeAPath()
    {
        ReportsController *c = loaded();
        service.on("reports_v2", [](const RecordedRequest &) {
            return TestReply::ok({{"from", "../../etc"}, {"to", "x/y"}, {"section", QVariantMap{{"key", "overview"}}}});
        });
        c->load();
        QTRY_COMPARE(c->data()->from.toString(), QString("../../etc"));
        // Every slash in the section and in both dates becomes an underscore while dots stay:
        // "../../etc" turns into ".._.._etc" and "x/y" into "x_y". With no separator left, the
        // result is a single file name.
        QCOMPARE(c->_fileName("a/b", "pdf"), QString("morvelta-a_b-.._.._etc_x_y.pdf"));
    }
};

// The test class is declared in a .cpp file, so its moc output has to be included after it;
// without that the Q_OBJECT parts would not link.
QTEST_MAIN(TestReportsController)
#include "tst_reports_controller.moc"
