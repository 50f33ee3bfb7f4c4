// The invoice finder and the invoice view: the finder's quiet period, clearing and switching
// the type (older answers dropped, old rows kept after a failure), the view's request per
// type, the actions per type and state (cancel, delete, confirmation, leaving or reloading),
// the customer message, share and print through their channels, and the screens against the
// demo service in English and Arabic, a cancelled repair invoice with its stamp included.
#include "core/data/data_sync.h"
#include "core/i18n/app_translations.h"
#include "core/nav/app_nav.h"
#include "core/platform/channels.h"
#include "core/session/scoped.h"
#include "core/session/session_service.h"
#include "core/utils/detached.h"
#include "core/utils/fmt.h"
#include "core/widgets/motion.h"
#include "core/widgets/sheet_host.h"
#include "core/widgets/toast.h"
#include "features/invoices/invoice_view_controller.h"
#include "features/invoices/invoices_controller.h"
#include "support/await.h"
#include "support/demo_data.h"
#include "support/fake_channels.h"
#include "support/quiet.h"
#include "support/screen_fixture.h"
#include "support/shell_host.h"
#include "support/shown_items.h"
#include "support/warning_log.h"

#include <QFileInfo>
#include <QQuickItem>
#include <QFont>
#include <QTest>

namespace {
// Builds the reply for invoices_get. Each entry in changes adds a top-level key or replaces it
// whole, so passing "store" would lose both name and logo unless they are given again. A key
// cannot be taken out this way, which is why customerMessage() removes "wa" itself.
QVariantMap record(const QVariantMap &changes = {})
{
    QVariantMap r{{"store", QVariantMap{{"name", "Phone Care"}, {"logo", ""}}},
                  {"bill_to", QVariantMap{{"name", "Rana"}, {"phone", "0770 123 4567"}}},
                  {"line", QVariantMap{{"description", "Screen"}, {"amount", 120}}},
                  {"currency", "USD"},
                  {"invoice_no", "INV-7"},
                  {"date", "2024-05-03"},
                  {"total", 120},
                  {"voided", false},
                  {"can_manage", true},
                  {"wa", QVariantMap{{"phone", "9647701234567"}, {"text", "Your invoice"}}}};
    // QVariantMap::insert overwrites an existing key: {"voided", true} replaces the false above,
    // while {"paid", 120} is simply added.
    for (auto it = changes.cbegin(); it != changes.cend(); ++it)
        r.insert(it.key(), it.value());
    return r;
}
} // namespace

using ShownItems::shown;

class TestInvoices : public QObject
{
    Q_OBJECT

    ScreenFixture fx;
    // A reference into fx, so it must stay declared after it: members are initialised in the order
    // they are declared.
    TestService &service = fx.service;
    QObject toastOverlay;
    // Stays null in the tests that drive a controller alone; view() checks for that and cleanup()
    // resets it either way.
    std::unique_ptr<QmlHarness> h;

    // Opens the shell in the given language and waits until it reports itself mounted, because the
    // callers navigate right afterwards.
    void openShell(const QString &language = QStringLiteral("en"))
    {
        h = ScreenFixture::open(shellHostQml(false), {1000, 860}, language);
        QVERIFY(h);
        QTRY_VERIFY(AppNav::shellMounted());
    }

    // Looks the page up afresh on each call and gives null while it is not visible. That lets the
    // tests poll view() && view()->hasReply() while the navigation is still under way.
    InvoiceViewController *view()
    {
        QQuickItem *page = h ? h->findVisible("invoiceViewPage") : nullptr;
        return page ? page->property("controller").value<InvoiceViewController *>() : nullptr;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(fx.start());
        // A short debounce, far below the five seconds that the QTRY checks wait by default.
        DataSync::I().setDebounceMs(30);
        Motion::I().setEnabled(false);
        Toast::I().attachOverlay(&toastOverlay);
        // Installed before the first test, since cleanup() judges every test by the warnings
        // collected here.
        WarningLog::install();
    }

    void cleanupTestCase() { WarningLog::uninstall(); }

    void init()
    {
        // Runs before each test and before each data row. The sign-in follows the session reset so
        // that the test starts with the admin profile, and the warning log is emptied last so that
        // nothing logged during this setup counts against the test.
        fx.reset();
        Scoped::clear();
        SessionService::I().resetForTests();
        ScreenFixture::signIn(ScreenFixture::profile("admin", {{"invoices", true}}));
        Toast::I().reset();
        WarningLog::clear();
    }

    void cleanup()
    {
        // The window goes first, so that no page is still showing when the navigation state is
        // reset. The warnings are checked last and so include those logged while the screens are
        // torn down.
        h.reset();
        NavState::I().resetForTests();
        // A single logged warning fails the test, with the collected lines as the message. A test
        // that expects a warning has to clear the log itself, as failedOutputShowsTheError() does.
        QVERIFY2(WarningLog::warnings().isEmpty(), qPrintable(WarningLog::warnings().join('\n')));
    }

    void finderSearches()
    {
        // The first row echoes the searched text as its label. The others cover uneven data: an id
        // sent as text, a missing currency, and an entry that is not a map at all.
        service.on("invoices_search", [](const RecordedRequest &r) {
            return TestReply::ok({{"data", QVariantList{QVariantMap{{"id", 3}, {"label", r.query.value("q")}, {"total", 12.5},
                                                                    {"currency", "USD"}},
                                                        QVariantMap{{"id", "4"}, {"label", "no currency"}, {"total", 7}},
                                                        QVariant("not a row")}}});
        });
        InvoicesController c;
        c.setQuietMs(80);
        c.start();
        QTRY_VERIFY(c.hasRows());
        // start() searches without any typing; the type is repair until setType() says otherwise.
        QCOMPARE(service.last("invoices_search").query, (QVariantMap{{"type", "repair"}, {"q", ""}}));
        // Three entries came back and two became rows: the plain string is skipped, the row with
        // the text id "4" is kept.
        QCOMPARE(c.rows().size(), 2);
        // Amounts as every screen writes them; a row without a currency in the store's.
        QCOMPARE(c.rows().at(0).value<InvoiceHit>().amount(), QStringLiteral("$12.50"));
        // The expected text is built with the session's currency, so the check holds whichever
        // currency the store has.
        QCOMPARE(c.rows().at(1).value<InvoiceHit>().amount(), Fmt::money(7, SessionService::I().currency()));

        // Three keystrokes within the quiet period: one search with the trimmed text.
        c.onTextChanged("a");
        c.onTextChanged("ab");
        c.onTextChanged("abc ");
        // Two in all: the search from start() and one for the three keystrokes.
        QTRY_COMPARE(service.count("invoices_search"), 2);
        // The check above passes as soon as the second search arrives. Waiting for the service to
        // settle gives a surplus search time to show up before the count is compared again.
        QVERIFY(Quiet::settled(service, 80));
        QCOMPARE(service.count("invoices_search"), 2);
        QCOMPARE(service.last("invoices_search").query.value("q").toString(), QStringLiteral("abc"));

        // Clearing searches at once with an empty text.
        c.clear();
        // The third search comes from clear(), and its q is empty again.
        QTRY_COMPARE(service.count("invoices_search"), 3);
        QCOMPARE(service.last("invoices_search").query.value("q").toString(), QString());
        c.close();
    }

    void switchingTypeDropsTheOldAnswer()
    {
        // Each answer carries its own type as the label, so the row shown tells which request it
        // came from.
        service.on("invoices_search", [](const RecordedRequest &r) {
            const QString type = r.query.value("type").toString();
            TestReply reply = TestReply::ok({{"data", QVariantList{QVariantMap{{"id", 1}, {"label", type}}}}});
            // The repair answer is held back by 300 ms, so it arrives after the sale answer
            // although it was asked for first.
            return type == "repair" ? reply.after(300) : reply;
        });
        InvoicesController c;
        c.start();
        // The switch has to wait until the repair request has reached the service; otherwise there
        // might be no old answer on its way to drop.
        QTRY_COMPARE(service.count("invoices_search"), 1);
        c.setType("sale");
        // The old rows go within setType() itself, before the sale answer can arrive.
        QCOMPARE(c.hasRows(), false);
        QTRY_VERIFY(c.hasRows());
        QCOMPARE(c.rows().at(0).value<InvoiceHit>().label, QStringLiteral("sale"));
        // The counter is created once the sale row is in, so the one answer it waits for is the
        // late repair answer. The label is then compared again to show that this answer changed
        // nothing.
        Quiet::Answers answers(QStringLiteral("invoices_search"));
        QTRY_COMPARE(answers.count(), 1);
        QCOMPARE(c.rows().at(0).value<InvoiceHit>().label, QStringLiteral("sale"));
        QVERIFY(!c.busy());
        // Tapping the selected type does nothing.
        c.setType("sale");
        // Settled first, so that a search wrongly started by the second setType("sale") would be
        // in the count. Two remain: one for repair, one for sale.
        QVERIFY(Quiet::settled(service));
        QCOMPARE(service.count("invoices_search"), 2);

        // A failed search keeps the rows shown.
        service.on("invoices_search", TestReply::refusal("server_error", 500));
        // Runs the search directly instead of through typing. The error flag and the earlier sale
        // row are then expected side by side.
        awaitTask(c.searchTask());
        QVERIFY(c.hasError());
        QCOMPARE(c.rows().size(), 1);
    }

    // The type picks the name of the id parameter as well as the value of "type".
    void viewRequestPerType_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("key");
        QTest::newRow("repair") << "repair" << "repair_id";
        QTest::newRow("sale") << "sale" << "sale_id";
    }

    void viewRequestPerType()
    {
        QFETCH(QString, type);
        QFETCH(QString, key);
        // Sends the number 1 where the usual reply has true, for the check of canManage() at the
        // end.
        service.on("invoices_get", TestReply::ok(record({{"can_manage", 1}})));
        InvoiceViewController c;
        c.setType(type);
        c.setRecordId(31);
        // Before a reply there is no invoice number, so the title is the general translated word;
        // after loading it becomes the number.
        QCOMPARE(c.title(), AppTranslations::I().tr("invoices.invoice"));
        awaitTask(c.loadTask());
        // The id is set as a number and goes out in the query as the text "31". The whole map is
        // compared, so a stray extra parameter would fail too.
        QCOMPARE(service.last("invoices_get").query, (QVariantMap{{"type", type}, {key, "31"}}));
        QCOMPARE(c.title(), QStringLiteral("INV-7"));
        // Only the JSON value true lets the user manage the record.
        QVERIFY(!c.canManage());
    }

    // A device sale's invoice may name no currency: its figures, on screen and in the
    // document, carry the store's currency all the same.
    void amountsWithoutACurrency()
    {
        // The currency is present but empty, and a due of 0 is included because a zero figure must
        // carry a currency as well.
        service.on("invoices_get", TestReply::ok(record({{"currency", ""}, {"paid", 120}, {"due", 0}})));
        InvoiceViewController c;
        c.setType("sale");
        c.setRecordId(5);
        awaitTask(c.loadTask());
        // Without a currency in the session the comparisons below would prove nothing, hence the
        // check that it is not empty.
        const QString cur = SessionService::I().currency();
        QVERIFY(!cur.isEmpty());
        const PaperText paper = c.paper();
        QCOMPARE(paper.amount, Fmt::money(120, cur));
        QStringList values;
        for (const PaperRow &row : paper.rows)
            values.append(row.value);
        // The list is compared in order: two figures of 120, then the due of 0.
        QCOMPARE(values, (QStringList{Fmt::money(120, cur), Fmt::money(120, cur), Fmt::money(0, cur)}));
        // Guards the expectation itself: if Fmt::money() gave a bare "0", the comparison above
        // would still pass.
        QVERIFY(values.last() != QStringLiteral("0"));
    }

    // One row per case: choices are the keys the sheet must offer, act is the one picked (empty
    // for a closed sheet) and sure is the answer to the confirmation. The test uses sure for
    // delete alone, so its value in the other rows has no effect.
    void actionsPerType_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("voided");
        QTest::addColumn<QStringList>("choices");
        QTest::addColumn<QString>("act");
        QTest::addColumn<bool>("sure");
        QTest::addColumn<QString>("after"); // "stay" (reloaded), "left", "nothing"
        // Cancelling keeps a repair invoice open and loads it again, whereas cancelling a sale
        // invoice leaves the view. Delete leaves for both types.
        QTest::newRow("cancel a repair invoice") << "repair" << false << QStringList{"void", "delete"} << "void" << true << "stay";
        QTest::newRow("cancel a sale invoice") << "sale" << false << QStringList{"void", "delete"} << "void" << true << "left";
        QTest::newRow("delete a repair invoice") << "repair" << false << QStringList{"void", "delete"} << "delete" << true << "left";
        QTest::newRow("a voided invoice offers delete only") << "repair" << true << QStringList{"delete"} << "delete" << true
                                                             << "left";
        QTest::newRow("delete, then no") << "sale" << false << QStringList{"void", "delete"} << "delete" << false << "nothing";
        QTest::newRow("dismissed") << "sale" << false << QStringList{"void", "delete"} << "" << true << "nothing";
    }

    // The interface face has no italic: the thanks line leans only where a synthetic slant
    // does not deform the script (not in Arabic).
    void thanksLineSlant_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("italic");
        QTest::newRow("en") << "en" << true;
        QTest::newRow("ar") << "ar" << false;
    }
    void thanksLineSlant()
    {
        QFETCH(QString, language);
        QFETCH(bool, italic);
        service.on("invoices_get", TestReply::ok(record({})));
        service.on("invoices_search", TestReply::ok({{"data", QVariantList{}}}));
        openShell(language);
        // The navigation is started without waiting for it; the polling below waits for the page
        // and its reply.
        runDetached(AppNav::to("/invoices/view", QVariantMap{{"type", "sale"}, {"id", 9}}));
        QTRY_VERIFY(view() && view()->hasReply());
        QQuickItem *thanks = h->findVisible("invoiceThanks");
        QVERIFY(thanks);
        // An empty line would make the slant check meaningless, so the text must be there.
        QVERIFY(!thanks->property("text").toString().isEmpty());
        QCOMPARE(thanks->property("font").value<QFont>().italic(), italic);
    }

    void actionsPerType()
    {
        QFETCH(QString, type);
        QFETCH(bool, voided);
        QFETCH(QStringList, choices);
        QFETCH(QString, act);
        QFETCH(bool, sure);
        QFETCH(QString, after);
        service.on("invoices_get", TestReply::ok(record({{"voided", voided}})));
        service.on("invoices_action", TestReply::ok());
        // The finder searches when its page opens, so it needs an answer here; an empty list is
        // enough.
        service.on("invoices_search", TestReply::ok({{"data", QVariantList{}}}));
        openShell();
        // The view is opened on top of the finder, so that leaving it has a page to go back to:
        // the "left" cases expect "/invoices".
        AppNav::section("/invoices");
        QTRY_VERIFY(h->findVisible("invoicesPage"));
        runDetached(AppNav::to("/invoices/view", QVariantMap{{"type", type}, {"id", 9}}));
        QTRY_VERIFY(view() && view()->hasReply());
        QCOMPARE(shown(h->findVisible("voidStamp")), voided);
        InvoiceViewController *c = view();
        QStringList offered;
        // Collected in the order offered, so the comparison also fixes that void comes before
        // delete.
        for (const InvoiceChoice &v : c->removeChoices())
            offered.append(v.key);
        QCOMPARE(offered, choices);

        // The answers are used up in order: first the pick, with an invalid QVariant for a closed
        // sheet, then for delete the confirmation. "delete, then no" becomes {"delete", false};
        // cancelling becomes {"void"} alone.
        QVariantList answers{act.isEmpty() ? QVariant() : QVariant(act)};
        if (act == "delete")
            answers.append(sure);
        SheetHost::I().setScriptedAnswers(answers);
        // Taken after the first load and before the action, so that any count above it means the
        // view loaded again.
        const int loads = service.count("invoices_get");
        awaitTask(c->removeTask());
        if (after == "nothing") {
            // Neither a closed sheet nor a refused confirmation may send anything, and the view
            // must still be the current page.
            QCOMPARE(service.count("invoices_action"), 0);
            QCOMPARE(NavState::I().shellCurrent(), QStringLiteral("/invoices/view"));
            return;
        }
        QCOMPARE(service.last("invoices_action").json(), (QVariantMap{{"type", type}, {"id", 9}, {"act", act}}));
        QCOMPARE(Toast::I().message(), AppTranslations::I().tr("invoice_actions.done_" + act));
        if (after == "left") {
            QTRY_COMPARE(NavState::I().shellCurrent(), QStringLiteral("/invoices"));
        } else {
            QCOMPARE(NavState::I().shellCurrent(), QStringLiteral("/invoices/view"));
            // The reload may still be running when removeTask() ends, so its request is polled
            // for.
            QTRY_VERIFY(service.count("invoices_get") > loads);
        }
    }

    // An invalid QVariant stands for a reply without the "wa" key. A phone of one blank counts as
    // no phone.
    void customerMessage_data()
    {
        QTest::addColumn<QVariant>("wa");
        QTest::addColumn<bool>("opens");
        QTest::newRow("prepared") << QVariant(QVariantMap{{"phone", "9647701234567"}, {"text", "Your invoice"}}) << true;
        QTest::newRow("empty phone") << QVariant(QVariantMap{{"phone", " "}, {"text", "x"}}) << false;
        QTest::newRow("missing") << QVariant() << false;
    }

    void customerMessage()
    {
        QFETCH(QVariant, wa);
        QFETCH(bool, opens);
        // Answers true to "launch" and false to any other method, so a different call cannot pass
        // for a launch.
        FakeChannel launcher(Channels::UrlLauncher, [](const QString &method, const QVariant &) {
            return QVariant(method == QLatin1String("launch"));
        });
        QVariantMap r = record();
        r.remove("wa");
        if (wa.isValid())
            r.insert("wa", wa);
        service.on("invoices_get", TestReply::ok(r));
        InvoiceViewController c;
        // No type or id is set: the scripted service gives the same reply whatever the query
        // holds.
        awaitTask(c.loadTask());
        c.whatsapp();
        if (opens) {
            // whatsapp() hands back no task to await, so the launch is polled for.
            QTRY_VERIFY(launcher.methods().contains("launch"));
        } else {
            QCOMPARE(Toast::I().message(), AppTranslations::I().tr("wa_send.no_phone"));
            // Proving that nothing was launched needs some time to pass first; checking at once
            // would miss a late call.
            QVERIFY(Quiet::settled(service));
            QVERIFY(!launcher.methods().contains("launch"));
        }
    }

    void shareAndPrint()
    {
        FakeChannel share(Channels::Share, [](const QString &, const QVariant &) { return QVariant(true); });
        qint64 printedSize = -1; // the file as the print service found it
        // The size is read inside the handler because the file is gone by the time the task ends.
        FakeChannel print(Channels::Print, [&printedSize](const QString &, const QVariant &args) {
            printedSize = QFileInfo(args.toMap().value("path").toString()).size();
            return QVariant(true);
        });
        service.on("invoices_get", TestReply::ok(record({{"invoice_no", "INV/7"}})));
        InvoiceViewController c;
        awaitTask(c.loadTask());
        // outTask(true) shares the document and outTask(false) prints it.
        QVERIFY(awaitTask(c.outTask(true), 20000));
        QCOMPARE(share.calls.size(), 1);
        // The slash of INV/7 would split the path, so it becomes an underscore in the file name.
        QCOMPARE(QFileInfo(share.calls.at(0).args.toMap().value("path").toString()).fileName(), QStringLiteral("INV_7.pdf"));
        QVERIFY(awaitTask(c.outTask(false), 20000));
        QCOMPARE(print.methods(), QStringList{"printPdf"});
        const QVariantMap args = print.calls.at(0).args.toMap();
        QCOMPARE(args.value("name").toString(), QStringLiteral("INV_7.pdf"));
        // Fails as well if the handler did not run (-1) or found no file (0), so it shows that the
        // document was written before the hand-over.
        QVERIFY(printedSize > 1000);
        QVERIFY(!QFileInfo::exists(args.value("path").toString())); // removed once handed over
        QVERIFY(!c.busy());
    }

    // A share or print that the platform fails shows the error and reports nothing done.
    void failedOutputShowsTheError_data()
    {
        QTest::addColumn<bool>("share");
        QTest::newRow("print") << false;
        QTest::newRow("share") << true;
    }
    void failedOutputShowsTheError()
    {
        QFETCH(bool, share);
        // The lambda throws instead of returning, so its QVariant result type has to be spelled
        // out; it would otherwise be deduced as void.
        const auto fail = [](const QString &m, const QVariant &) -> QVariant {
            throw PlatformException(ChannelCodes::Unavailable, m);
        };
        FakeChannel shared(Channels::Share, fail);
        FakeChannel print(Channels::Print, fail);
        service.on("invoices_get", TestReply::ok(record({{"invoice_no", "INV/7"}})));
        InvoiceViewController c;
        awaitTask(c.loadTask());
        // The exception ends inside the task, which reports failure through its result of false.
        QVERIFY(!awaitTask(c.outTask(share), 20000));
        QCOMPARE((share ? shared : print).calls.size(), 1);
        QCOMPARE(Toast::I().kind(), QString("error"));
        // A failure has to release the busy state just as a success does.
        QVERIFY(!c.busy());
        WarningLog::clear(); // the failed hand-over is logged
    }

    void screens_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("en") << "en";
        QTest::newRow("ar") << "ar";
    }

    void screens()
    {
        QFETCH(QString, language);
        DemoData::install(service, 120);
        ScreenFixture::signIn(ScreenFixture::profile("admin", {{"invoices", true}}));
        openShell(language);
        AppNav::section("/invoices");
        // Rows appear once the first search is answered, so both the picture and the typing wait
        // for them.
        QTRY_VERIFY(h->findVisible("invoiceRow"));
        QVERIFY(h->settle());
        h->grab("invoices-" + language);
        // The search has the keys as the finder opens.
        h->typeText("MV-2");
        // Only the latest search is compared; whether shorter pieces of the text were searched on
        // the way does not matter.
        QTRY_COMPARE(service.last("invoices_search").query.value("q").toString(), QStringLiteral("MV-2"));
        QTRY_VERIFY(h->findVisible("invoiceRow"));
        // Lets the list come to rest before the click, so that it lands on a row of the new
        // result.
        QVERIFY(h->settle());

        QVERIFY(h->clickVisible("invoiceRow"));
        QTRY_VERIFY(view() && view()->hasReply());
        QVERIFY(view()->canManage());
        // The logo may appear later than the reply, and the picture is to include it.
        QTRY_VERIFY(h->findVisible("paperLogo"));
        QVERIFY(h->settle());
        h->grab("invoice-view-" + language);

        // Cancelled: the view stays and shows the stamp.
        SheetHost::I().setScriptedAnswers({"void"});
        awaitTask(view()->removeTask());
        // The controller's state is awaited first and the stamp that follows from it second,
        // before the last picture is taken.
        QTRY_VERIFY(view()->voided());
        QTRY_VERIFY(shown(h->findVisible("voidStamp")));
        QVERIFY(h->settle());
        h->grab("invoice-void-" + language);
    }
};

QTEST_MAIN(TestInvoices)
#include "tst_invoices.moc"
