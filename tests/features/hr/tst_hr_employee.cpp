// One employee's page: the month argument, the page currency and the statement's rows as case
// tables; the pay sheet's cash and the request bodies of pay, advance, undo_pay, set_day and
// save_employee read back as JSON from the loopback service; the time picker's start rule; the
// profile form's start values, number texts and name check; the page's loads (tabs send
// nothing, months do, a late month is dropped) and a new employee turning into the saved one.
#include "core/i18n/app_translations.h"
#include "core/storage/app_storage.h"
#include "core/utils/app_config.h"
#include "core/utils/bidi.h"
#include "core/utils/clock.h"
#include "core/widgets/sheet_host.h"
#include "core/widgets/toast.h"
#include "features/hr/hr_api.h"
#include "features/hr/hr_employee.h"
#include "features/hr/hr_employee_controller.h"
#include "features/hr/hr_profile_form.h"
#include "support/await.h"
#include "support/quiet.h"
#include "support/test_env.h"
#include "support/test_service.h"

#include <QSignalSpy>
#include <QTest>

namespace {
// Drives the employee page's rules, sheet sender, profile form and page controller, mostly by
// comparing results with literal values, and checks what they send through a local test service.
// Each network test first scripts the service's "hr" reply, then acts, waits for the answer and
// reads back the recorded request. The service, toast, clock, language, sheet host and attendance
// flag are shared by the whole run. One-time setup prepares them, and init() sets most of them
// back before each test, so request counts start at zero.
QString employeeText(const char *key) { return AppTranslations::I().tr(QString::fromLatin1(key)); }

// A request's JSON without its action, booleans as the client sends them.
QVariantMap sent(const RecordedRequest &r, const QString &action)
{
    // Taking the action out checks it and leaves only the fields to compare. On a mismatch a
    // marker map comes back, so the caller's comparison fails with "wrong action" in its output.
    QVariantMap m = r.json();
    if (m.take("action") != action)
        return {{"wrong action", true}};
    return m;
}

// Builds the GET answer for one employee. The month is whatever the caller passes, usually the one
// from the query, so a test can tell which answer the page shows. The suggestion adds up: 300
// deducted plus 700 cash is the 1000 remaining. att_on is false, against the true set in init(),
// which makes the page's write to the shared flag visible. Keys in statementExtra replace those
// already in the statement.
QVariantMap employeeAnswer(const QVariant &month, const QVariantMap &statementExtra = {})
{
    QVariantMap s{{"month", month}, {"currency", "USD"}, {"remaining", 1000}, {"advances_open", 300},
                  {"suggest", QVariantMap{{"deduct", 300}, {"cash", 700}}}};
    for (auto it = statementExtra.begin(); it != statementExtra.end(); ++it)
        s.insert(it.key(), it.value());
    return {{"success", true},
            {"employee", QVariantMap{{"id", 7}, {"name", "Sami"}, {"job", ""}, {"role", "cashier"}}},
            {"statement", s},
            {"att_on", false}};
}
} // namespace

// Qt Test calls the private slots as tests and runs a slot once for each row of the slot with the
// same name plus "_data". A failed QVERIFY or QCOMPARE returns from the current function at once,
// so the lines after it are skipped.
class TestHrEmployee : public QObject
{
    Q_OBJECT

    TestService service;
    // Toast gets this object's address, so it is a member and lives as long as the test object
    // rather than ending with initTestCase().
    QObject toastOverlay;

private slots:
    void initTestCase()
    {
        // The steps build on each other: storage is awaited before the tests use it, and the
        // service's address is handed to AppConfig only after start() has succeeded.
        TestEnv::init();
        awaitTask(AppStorage::init());
        QVERIFY(service.start());
        AppConfig::setServiceBase(service.base());
        Toast::I().attachOverlay(&toastOverlay);
        // Pins today to 14 March 2025, so anything that falls back to the current month or day
        // gives the same result on every run.
        Clock::setFixed(QDateTime(QDate(2025, 3, 14), QTime(10, 0)));
    }

    void cleanupTestCase()
    {
        // The clock and the sheet host are process-wide singletons, so what the tests set on them
        // is undone here.
        Clock::reset();
        SheetHost::I().setPresenter(nullptr);
    }

    // Runs before each test function and before each data row. Without the clearing, a count such
    // as service.count("hr") would include requests from earlier tests. The language is fixed
    // because several expected texts are English, and the attendance flag goes back to true
    // because page loads write false into it.
    void init()
    {
        service.clearScripts();
        service.requests.clear();
        AppTranslations::I().setLanguage("en");
        Toast::I().reset();
        HrState::I().setAttendanceOn(true);
    }

    // --- pure rules -------------------------------------------------------------------------

    void monthArgument_data()
    {
        // The rows are read against 14 March 2025. A numeric month outside 1 to 12 rolls over: 25
        // in 2024 is two years on, January 2026, and 0 is December 2023. Text without exactly two
        // parts gives the current month. With two parts, each falls back by itself: an unreadable
        // year becomes 2025, an unreadable month becomes January and not the current month.
        QTest::addColumn<QVariant>("arg");
        QTest::addColumn<QDate>("month");
        QTest::newRow("plain") << QVariant("2024-05") << QDate(2024, 5, 1);
        QTest::newRow("13 rolls into next year") << QVariant("2024-13") << QDate(2025, 1, 1);
        QTest::newRow("0 is December before") << QVariant("2024-0") << QDate(2023, 12, 1);
        QTest::newRow("25 rolls two years") << QVariant("2024-25") << QDate(2026, 1, 1);
        QTest::newRow("year alone") << QVariant("2024") << QDate(2025, 3, 1);
        QTest::newRow("three parts") << QVariant("2024-05-01") << QDate(2025, 3, 1);
        QTest::newRow("unreadable year") << QVariant("abcd-07") << QDate(2025, 7, 1);
        QTest::newRow("unreadable month") << QVariant("2024-xx") << QDate(2024, 1, 1);
        QTest::newRow("missing") << QVariant() << QDate(2025, 3, 1);
    }
    void monthArgument()
    {
        QFETCH(QVariant, arg);
        QFETCH(QDate, month);
        // Today is passed in as the 14th, while every expected date is the 1st, so the fallback
        // must also drop the day.
        const QDate got = HrEmployee::parseMonth(arg, QDate(2025, 3, 14));
        QVERIFY(got.isValid());
        QCOMPARE(got, month);
    }

    // A missing currency takes the fallback, but one that is present and empty stays empty. The
    // two cases must not be merged into a single "is empty" check.
    void pageCurrency()
    {
        QCOMPARE(HrStatement::fromJson({}).currencyOr("IQD"), QString("IQD"));
        QCOMPARE(HrStatement::fromJson({{"currency", ""}}).currencyOr("IQD"), QString());
        QCOMPARE(HrStatement::fromJson({{"currency", "SAR"}}).currencyOr("IQD"), QString("SAR"));
    }

    void titles()
    {
        // The id given to title() decides first: 0 shows the add text even when the record has a
        // name, and another id shows the name or, without one, the general title. The subtitle
        // prefers the free job text over the translated role and is empty when both are missing.
        const auto employee = [](const QVariantMap &m) { return HrEmployeeRecord::fromJson(m); };
        QCOMPARE(employee({{"name", "Sami"}}).title(0), employeeText("hr.add_worker"));
        QCOMPARE(employee({{"name", "Sami"}}).title(3), QString("Sami"));
        QCOMPARE(employee({}).title(3), employeeText("hr.title"));
        QCOMPARE(employee({{"job", "Courier"}, {"role", "admin"}}).subtitle(), QString("Courier"));
        QCOMPARE(employee({{"role", "technician"}}).subtitle(), employeeText("hr.role_technician"));
        QCOMPARE(employee({}).subtitle(), QString());
    }

    void statementRows()
    {
        // Amounts come partly as numbers and partly as text, and the last payment is a bare
        // string. Reading must accept both forms and drop the entry that is not a map, which
        // leaves two payments.
        const HrStatement s = HrStatement::fromJson({
            {"payments", QVariantList{QVariantMap{{"id", 11}, {"date", "2025-03-02"}, {"cash", 300}, {"advances", "200"},
                                                  {"by", "Ali"}, {"note", ""}},
                                      QVariantMap{{"id", 12}, {"date", "2025-03-05"}, {"cash", "0.1"}, {"advances", 0.2},
                                                  {"note", "rest"}},
                                      "not a row"}},
            {"advances", QVariantList{QVariantMap{{"date", "2025-03-01"}, {"note", "rent"}, {"amount", "x"}}}},
            {"repairs", QVariantMap{{"count", 1},
                                    {"rows", QVariantList{QVariantMap{{"track", "A12"}, {"device", "iPhone 12"},
                                                                      {"date", "2025-03-03"}, {"profit", 1250},
                                                                      {"commission", "62.5"}}}}}},
            {"sales", QVariantMap{{"count", 1},
                                  {"rows", QVariantList{QVariantMap{{"no", "45"}, {"date", "2025-03-04"}, {"profit", 80},
                                                                    {"commission", 4}}}}}}});
        const QList<HrPaymentRow> pays = HrEmployee::payments(s, "USD");
        QCOMPARE(pays.size(), 2);
        // A payment's amount is cash plus the advances settled with it, 300 + 200 = 500. The line
        // repeats the advances part and leaves out empty pieces: this row has no note, the next
        // one has no "by".
        QCOMPARE(pays[0].amount, QString("$500"));
        QCOMPARE(Bidi::plain(pays[0].line), QString("Mar 2, 2025 · incl. $200 advances · Ali"));
        QCOMPARE(pays[0].id, QVariant(11));
        // Cents, not binary doubles: 0.1 + 0.2 shows 0.30.
        QCOMPARE(pays[1].amount, QString("$0.30"));
        QCOMPARE(Bidi::plain(pays[1].line), QString("Mar 5, 2025 · incl. $0.20 advances · rest"));
        // Rows as read: the isolate marks left out. Dates as on every screen, profits with their currency.
        const QList<HrAdvanceRow> advances = HrEmployee::advances(s, "USD");
        QCOMPARE(advances.size(), 1);
        // An amount that cannot be read, here "x", shows as $0 and the row is kept.
        QCOMPARE((QStringList{advances[0].date, advances[0].note, advances[0].amount}),
                 (QStringList{"Mar 1, 2025", "rent", "$0"}));
        // Joins a row's three texts with bars, so one comparison covers them all and an empty text
        // shows up as two bars side by side.
        const auto plain = [](const QList<HrWorkLine> &rows) {
            QStringList out;
            for (const HrWorkLine &r : rows)
                out.append(Bidi::plain(r.title) + u'|' + Bidi::plain(r.line) + u'|' + Bidi::plain(r.commission));
            return out;
        };
        // A repair puts its track and device in the title and the date and profit in the line. A
        // sale has everything in the title and an empty line, hence the double bar below.
        QCOMPARE(plain(HrEmployee::repairs(s, "USD")), (QStringList{"#A12 · iPhone 12|Mar 3, 2025 · Profit $1,250|$62.50"}));
        QCOMPARE(plain(HrEmployee::sales(s, "USD")), (QStringList{"#45 · Mar 4, 2025 · Profit $80||$4"}));
        QVERIFY(HrEmployee::payments(HrStatement(), "USD").isEmpty());
    }

    void payCash_data()
    {
        QTest::addColumn<double>("remaining");
        QTest::addColumn<QString>("deduct");
        QTest::addColumn<QString>("cash");
        // Cash is remaining less the deduction, held between zero and remaining. 1000 - 1500 stops
        // at 0.00, and a deduction of -50 would give 1050 but is capped at 1000.00. Empty or
        // unreadable text counts as 0, and a comma is read as the decimal point, so "12,5" leaves
        // 987.50. The result has two decimals in every row.
        QTest::newRow("part of the advances") << 1000.0 << "300" << "700.00";
        QTest::newRow("more than owed") << 1000.0 << "1500" << "0.00";
        QTest::newRow("cleared") << 1000.0 << "" << "1000.00";
        QTest::newRow("comma decimal") << 1000.0 << "12,5" << "987.50";
        QTest::newRow("unreadable") << 1000.0 << "abc" << "1000.00";
        QTest::newRow("negative deduct capped at remaining") << 1000.0 << "-50" << "1000.00";
        QTest::newRow("cents exact") << 0.3 << "0.1" << "0.20";
        QTest::newRow("remaining below zero") << -20.0 << "0" << "0.00";
    }
    void payCash()
    {
        QFETCH(double, remaining);
        QFETCH(QString, deduct);
        QFETCH(QString, cash);
        QCOMPARE(HrEmployee::cashFor(remaining, deduct), cash);
    }

    // Two formats that differ on purpose for zero and null. prefill() fills a money field: two
    // decimals unless the number is whole, and "0" for null. numberText() fills a form field:
    // trailing zeros are cut, and zero, null and unreadable input leave it empty.
    void prefillAndNumberTexts()
    {
        QCOMPARE(HrEmployee::prefill(1234.5), QString("1234.50"));
        QCOMPARE(HrEmployee::prefill(1000), QString("1000"));
        QCOMPARE(HrEmployee::prefill(QVariant()), QString("0"));
        QCOMPARE(HrEmployee::numberText(2500.0), QString("2500"));
        QCOMPARE(HrEmployee::numberText(0), QString());
        QCOMPARE(HrEmployee::numberText("12.50"), QString("12.5"));
        QCOMPARE(HrEmployee::numberText("abc"), QString());
        QCOMPARE(HrEmployee::numberText(QVariant()), QString());
    }

    void pickerStart_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QTime>("start");
        // Exactly two parts around a colon are needed, otherwise the picker opens at 9:00. Within
        // two parts an unreadable hour becomes 9 and an unreadable minute 0, so "x:30" gives 9:30
        // and "10:" gives 10:00. Values beyond the clock are clamped and not wrapped: "27:75"
        // becomes 23:59.
        QTest::newRow("short parts") << "8:5" << QTime(8, 5);
        QTest::newRow("not a time") << "abc" << QTime(9, 0);
        QTest::newRow("unreadable hour") << "x:30" << QTime(9, 30);
        QTest::newRow("no minute") << "10:" << QTime(10, 0);
        QTest::newRow("three parts") << "10:20:30" << QTime(9, 0);
        QTest::newRow("empty") << "" << QTime(9, 0);
        QTest::newRow("out of the clock") << "27:75" << QTime(23, 59);
    }
    void pickerStart()
    {
        QFETCH(QString, field);
        QFETCH(QTime, start);
        QCOMPARE(HrEmployee::pickerStart(field), start);
        // Hour and minute are both padded to two digits.
        QCOMPARE(HrEmployee::timeText(7, 5), QString("07:05"));
        QCOMPARE(HrEmployee::timeText(18, 30), QString("18:30"));
    }

    void hireDatePicker()
    {
        const QDate today(2025, 3, 14);
        // The picker ends one year after today and begins at 1 January 2000. A stored date outside
        // that range is moved to the nearer end, as 1990 and 2030 show below. Text that is not in
        // year-month-day form starts at today, and spaces around a good date do not matter.
        QCOMPARE(HrEmployee::hireLast(today), QDate(2026, 3, 14));
        QCOMPARE(HrEmployee::hireStart("2024-03-07", today), QDate(2024, 3, 7));
        QCOMPARE(HrEmployee::hireStart(" 2024-03-07 ", today), QDate(2024, 3, 7));
        QCOMPARE(HrEmployee::hireStart("07/03/2024", today), today);
        QCOMPARE(HrEmployee::hireStart("", today), today);
        QCOMPARE(HrEmployee::hireStart("1990-05-01", today), QDate(2000, 1, 1));
        QCOMPARE(HrEmployee::hireStart("2030-01-01", today), QDate(2026, 3, 14));
        QCOMPARE(HrEmployee::dateText(QDate(2024, 3, 7)), QString("2024-03-07"));
    }

    void dayTypes()
    {
        // Only leave, sick and off keep their own type. Every other status here opens as a work
        // day, including an empty one and "rest".
        for (const char *s : {"absent", "present", "no_out", "late", "", "rest"})
            QCOMPARE(HrEmployee::dayType(QString::fromLatin1(s)), QString("work"));
        for (const char *s : {"leave", "sick", "off"})
            QCOMPARE(HrEmployee::dayType(QString::fromLatin1(s)), QString::fromLatin1(s));
    }

    // --- what the sheets send ---------------------------------------------------------------

    void sheetBodies_data()
    {
        // The call column holds the arguments in the order of the method named by action. For pay
        // that is id, month, cash, deduct, open advances, method and note; for set_day it is id,
        // date, type, in, out and note.
        QTest::addColumn<QString>("action");
        QTest::addColumn<QVariantList>("call");
        QTest::addColumn<QVariantMap>("body");
        // Commas turn into points in both amounts. "12,5" becomes "12.5", while "1.234,5" becomes
        // "1.234.5", which does not read as a number and goes out as that text, without rounding.
        // The note is trimmed.
        QTest::newRow("pay with advances")
            << "pay" << QVariantList{7, "2025-03", "1.234,5", "12,5", 300.0, "transfer", "  march "}
            << QVariantMap{{"emp_id", 7}, {"month", "2025-03"}, {"cash", "1.234.5"}, {"deduct", "12.5"},
                           {"method", "transfer"}, {"note", "march"}};
        // With no open advances the typed 300 is ignored and deduct is the number 0. An empty cash
        // field is sent as empty text, not as 0.
        QTest::newRow("pay without open advances sends deduct 0")
            << "pay" << QVariantList{7, "2025-03", "", "300", 0.0, "cash", "   "}
            << QVariantMap{{"emp_id", 7}, {"month", "2025-03"}, {"cash", ""}, {"deduct", 0}, {"method", "cash"}, {"note", ""}};
        QTest::newRow("advance") << "advance" << QVariantList{7, "50,75", " rent "}
                                 << QVariantMap{{"emp_id", 7}, {"amount", "50.75"}, {"note", "rent"}};
        // Amounts that read as numbers are rounded to cents, halves upward: 989.445 becomes 989.45
        // and 10.555 becomes 10.56.
        QTest::newRow("pay in cents") << "pay" << QVariantList{7, "2025-03", "989,445", "10.555", 300.0, "cash", ""}
                                      << QVariantMap{{"emp_id", 7}, {"month", "2025-03"}, {"cash", "989.45"}, {"deduct", "10.56"},
                                                     {"method", "cash"}, {"note", ""}};
        QTest::newRow("advance in cents") << "advance" << QVariantList{7, "50,755", ""}
                                          << QVariantMap{{"emp_id", 7}, {"amount", "50.76"}, {"note", ""}};
        // Spaces around the times are trimmed before sending.
        QTest::newRow("worked day") << "set_day" << QVariantList{7, "2025-03-03", "work", " 09:00", "18:00 ", ""}
                                    << QVariantMap{{"emp_id", 7}, {"date", "2025-03-03"}, {"type", "work"},
                                                   {"in", "09:00"}, {"out", "18:00"}, {"note", ""}};
        QTest::newRow("leave keeps the times") << "set_day" << QVariantList{7, "2025-03-04", "leave", "09:10", "", " flu "}
                                               << QVariantMap{{"emp_id", 7}, {"date", "2025-03-04"}, {"type", "leave"},
                                                              {"in", "09:10"}, {"out", ""}, {"note", "flu"}};
        // Clearing a day does not check or tidy the other fields, so the half-typed "8" and "x" go
        // out unchanged.
        QTest::newRow("clear as it stands") << "set_day" << QVariantList{7, "2025-03-05", "clear", "8", "x", "typo"}
                                            << QVariantMap{{"emp_id", 7}, {"date", "2025-03-05"}, {"type", "clear"},
                                                           {"in", "8"}, {"out", "x"}, {"note", "typo"}};
    }
    void sheetBodies()
    {
        QFETCH(QString, action);
        QFETCH(QVariantList, call);
        QFETCH(QVariantMap, body);
        service.on("hr", TestReply::ok({{"message", "Done"}}));
        HrSheetSender sender;
        // The spy is connected before the call, so a signal from any moment after it is counted.
        QSignalSpy done(&sender, &HrSheetSender::sent);
        const auto &c = call;
        if (action == "pay")
            sender.pay(c[0].toLongLong(), c[1].toString(), c[2].toString(), c[3].toString(), c[4].toDouble(),
                       c[5].toString(), c[6].toString());
        else if (action == "advance")
            sender.advance(c[0].toLongLong(), c[1].toString(), c[2].toString());
        else
            sender.setDay(c[0].toLongLong(), c[1], c[2].toString(), c[3].toString(), c[4].toString(), c[5].toString());
        // The sender is busy as soon as the call returns, before the answer has come. The next
        // call relies on this to be ignored.
        QVERIFY(sender.busy());
        // A second press while the first runs sends nothing more.
        sender.advance(1, "1", "");
        QTRY_COMPARE(done.count(), 1);
        // One recorded request, still carrying the body of the first call, shows that the second
        // press neither sent nor replaced anything.
        QCOMPARE(service.count("hr"), 1);
        QCOMPARE(sent(service.last("hr"), action), body);
        QCOMPARE(Toast::I().message(), QString("Done"));
    }

    void refusedSendStaysOpen()
    {
        // The refusal comes with HTTP status 200, so the sender must judge by the body and not by
        // the status alone. The answer's text is what the toast shows.
        service.on("hr", TestReply::refusal("too_much", 200, {{"text", "More than he is owed"}}));
        HrSheetSender sender;
        QSignalSpy done(&sender, &HrSheetSender::sent);
        // Awaiting the task means the answer has been handled when it returns, so the missing
        // signal and the cleared busy state can be checked directly.
        awaitTask(sender.sendTask("pay", HrEmployee::payBody(7, "2025-03", "5000", "0", 0, "cash", "")));
        QCOMPARE(done.count(), 0);
        QVERIFY(!sender.busy());
        QCOMPARE(Toast::I().kind(), QString("error"));
        QCOMPARE(Toast::I().message(), QString("More than he is owed"));
    }

    // --- profile form -----------------------------------------------------------------------

    void profileNewEmployee()
    {
        HrProfileForm form;
        // An empty record stands for a new employee and takes the form's defaults. Number fields
        // start as empty text, not "0", and attendance starts on, unlike an existing record that
        // lacks the key.
        form.setup(HrEmployeeRecord());
        const HrProfileValues v = form.values();
        QCOMPARE(v.value("status"), QVariant("active"));
        QCOMPARE(v.value("payType"), QVariant("monthly"));
        QCOMPARE(v.value("repType"), QVariant("none"));
        QCOMPARE(v.value("saleType"), QVariant("none"));
        QCOMPARE(v.value("attOn"), QVariant(true));
        QCOMPARE(v.value("attSelf"), QVariant(false));
        QCOMPARE(v.value("from"), QVariant("09:00"));
        QCOMPARE(v.value("to"), QVariant("18:00"));
        QCOMPARE(form.days(), (QList<int>{1, 2, 3, 4, 5, 6}));
        for (const char *n : {"payAmount", "allowance", "repVal", "saleVal", "target", "targetPct"})
            QCOMPARE(v.value(QString::fromLatin1(n)), QVariant(QString()));
        const QVariantMap body = form.body();
        // The id is left out altogether for a new employee, not sent as 0 or null.
        QVERIFY(!body.contains("id"));
        QCOMPARE(body.value("work_days"), QVariant("1,2,3,4,5,6"));
        // No name, no login: refused before sending.
        awaitTask(form.saveTask());
        QCOMPARE(service.count("hr"), 0);
        QCOMPARE(Toast::I().message(), employeeText("hr.name_required"));
    }

    void profileStartValues()
    {
        HrProfileForm form;
        // The values come as numbers, texts and an unsorted list of mixed types. The form must end
        // with plain text for amounts, a bool for "1", and the days in rising order: 6, 1.0 and
        // "3" become 1, 3, 6.
        form.setup(HrEmployeeRecord::fromJson({{"id", 9}, {"user_id", 4}, {"name", ""}, {"pay_type", "hourly"},
                                               {"pay_amount", 2500.0}, {"allowance", 0}, {"rep_comm_value", "12.50"},
                                               {"status", ""}, {"att_self", "1"}, {"work_days", QVariantList{6, 1.0, "3"}}}));
        QVERIFY(form.hasUser());
        const HrProfileValues v = form.values();
        QCOMPARE(v.value("payAmount"), QVariant("2500"));
        QCOMPARE(v.value("allowance"), QVariant(QString()));
        QCOMPARE(v.value("repVal"), QVariant("12.5"));
        QCOMPARE(v.value("status"), QVariant(QString())); // an empty choice stays empty
        QCOMPARE(v.value("attOn"), QVariant(false));      // an existing record without the key
        QCOMPARE(v.value("attSelf"), QVariant(true));
        QCOMPARE(form.days(), (QList<int>{1, 3, 6}));
        // The record has self check-in on, but the switch shows on only while attendance is on for
        // this employee too.
        QVERIFY(!form.selfShownOn());
        // Hourly pay needs attendance, so the warning goes away only when attendance is on both
        // for the employee and in the shared flag. The lines below turn on the first and then turn
        // off the second, which brings the warning back.
        QVERIFY(form.hourlyWarning());
        form.set("attOn", true);
        QVERIFY(form.selfShownOn());
        QVERIFY(!form.hourlyWarning());
        HrState::I().setAttendanceOn(false);
        QVERIFY(form.hourlyWarning());
        // An unlinked record with att_self shows it off yet keeps it.
        HrProfileForm unlinked;
        // Attendance is on here, so the null user link alone keeps the switch off.
        unlinked.setup(HrEmployeeRecord::fromJson(
            {{"id", 3}, {"user_id", QVariant::fromValue(nullptr)}, {"att_self", true}, {"att_enabled", 1}}));
        QVERIFY(!unlinked.hasUser());
        QVERIFY(!unlinked.selfShownOn());
        QCOMPARE(unlinked.body().value("att_self"), QVariant(true));
    }

    void profileSaveBody()
    {
        // The reply's id 31 differs from the record's "9" on purpose, so the id carried by the
        // saved signal can be traced to the reply.
        service.on("hr", TestReply::ok({{"message", "Saved"}, {"id", 31}}));
        HrProfileForm form;
        form.setup(HrEmployeeRecord::fromJson({{"id", "9"}, {"user_id", 4}, {"name", "Sami"}, {"att_enabled", true}}));
        const QList<std::pair<const char *, QVariant>> edits{
            {"name", " Sami K "},  {"phone", " 0770 "},  {"job", " Tech "},        {"nid", " 12 "},
            {"hired", "2024-03-07 "}, {"status", "left"}, {"payType", "none"},     {"payAmount", "1,5"},
            {"allowance", " 20 "}, {"repType", "percent"}, {"repVal", "5,5"},       {"saleType", "percent"},
            {"saleVal", "2"},      {"target", "50,000"},  {"targetPct", "2"},       {"attSelf", true},
            {"from", " 08:30"},    {"to", "17:00 "},      {"notes", " night shift "}};
        for (const auto &[field, value] : edits)
            form.set(QString::fromLatin1(field), value);
        // A record without work_days starts with days 1 to 6 chosen, so toggling each of them once
        // clears the choice.
        for (int d : {1, 2, 3, 4, 5, 6})
            form.toggleDay(d);
        // The days are chosen out of order, yet the body lists them sorted as "1,3,6".
        for (int d : {6, 1, 3})
            form.toggleDay(d);
        QSignalSpy saved(&form, &HrProfileForm::saved);
        awaitTask(form.saveTask());
        // Names and other free texts are trimmed, while the allowance keeps its spaces. Commas in
        // amounts become points, so "50,000" goes out as "50.000". The switches arrive as 1
        // although body() holds true. The pay amount is sent even with pay type "none", and the id
        // goes back as the text it came in.
        QCOMPARE(sent(service.last("hr"), "save_employee"),
                 (QVariantMap{{"id", "9"},              {"emp_name", "Sami K"},     {"emp_phone", "0770"},
                              {"emp_job", "Tech"},      {"emp_national_id", "12"},  {"emp_hired", "2024-03-07"},
                              {"emp_status", "left"},   {"pay_type", "none"},       {"pay_amount", "1.5"},
                              {"allowance", " 20 "},    {"rep_comm_type", "percent"}, {"rep_comm_value", "5.5"},
                              {"sale_comm_type", "percent"}, {"sale_comm_value", "2"}, {"target_amount", "50.000"},
                              {"target_pct", "2"},      {"att_enabled", 1},         {"att_self", 1},
                              {"att_from", "08:30"},    {"att_to", "17:00"},        {"work_days", "1,3,6"},
                              {"emp_notes", "night shift"}}));
        QCOMPARE(saved.count(), 1);
        QCOMPARE(saved.at(0).at(0).toLongLong(), qint64(31));
        QVERIFY(!form.busy());
        // A linked employee with an empty name is sent; no day chosen sends an empty text.
        form.set("name", "  ");
        // Toggling the three chosen days once more empties the choice.
        for (int d : {1, 3, 6})
            form.toggleDay(d);
        awaitTask(form.saveTask());
        QCOMPARE(service.count("hr"), 2);
        QCOMPARE(service.last("hr").json().value("work_days"), QVariant(""));
    }

    // --- the page ---------------------------------------------------------------------------

    void tabsLoadNothingMonthsLoad()
    {
        // The reply repeats the month of the query, so the statement's month shows which request
        // it answers.
        service.on("hr", [](const RecordedRequest &r) { return TestReply::json(employeeAnswer(r.query.value("month"))); });
        HrEmployeeController c;
        c.start(7, "att", "2025-02");
        QTRY_VERIFY(c.hasReply());
        QCOMPARE(service.count("hr"), 1);
        QCOMPARE(service.last("hr").query.value("id").toString(), QString("7"));
        QCOMPARE(service.last("hr").query.value("month").toString(), QString("2025-02"));
        QCOMPARE(c.tab(), QString("att"));
        QVERIFY(!hrAttendanceOn()); // the answer's att_on
        QCOMPARE(c.title(), QString("Sami"));
        QCOMPARE(c.subtitle(), employeeText("hr.role_cashier"));
        QCOMPARE(c.cur(), QString("USD"));
        // Both tabs show data that is already loaded, so the count stays at 1.
        c.setTab("profile");
        c.setTab("pay");
        QCOMPARE(service.count("hr"), 1);
        // The day within the month is dropped: 20 January asks for 2025-01.
        c.setMonth(QDate(2025, 1, 20));
        QTRY_COMPARE(c.statement().month, QString("2025-01"));
        QCOMPARE(service.count("hr"), 2);
    }

    void lateMonthDropped()
    {
        // February answers 300 ms late and January at once, so the older request finishes last.
        service.on("hr", [](const RecordedRequest &r) {
            TestReply reply = TestReply::json(employeeAnswer(r.query.value("month")));
            return r.query.value("month") == "2025-02" ? reply.after(300) : reply;
        });
        Quiet::Answers answers("hr");
        HrEmployeeController c;
        c.start(7, "pay", "2025-03");
        QTRY_COMPARE(answers.count(), 1);
        // The first answer has already written false, so the flag is raised again to make the
        // final check depend on the two later answers.
        HrState::I().setAttendanceOn(true);
        c.setMonth(QDate(2025, 2, 1)); // slow
        c.setMonth(QDate(2025, 1, 1));
        // Waits for all three answers, the dropped one included. Checking as soon as January is
        // shown would pass before February had a chance to overwrite it.
        QTRY_COMPARE(answers.count(), 3);
        QCOMPARE(c.monthKey(), QString("2025-01"));
        QCOMPARE(c.statement().month, QString("2025-01"));
        QVERIFY(!hrAttendanceOn()); // written by the dropped answer too
    }

    void failedLoadAndReload()
    {
        // A first load that fails leaves an error and no reply. A good reload clears the error,
        // and a later failure sets it again while the earlier reply remains, so hasError() and
        // hasReply() can both be true.
        service.on("hr", TestReply::refusal("server_error", 500));
        HrEmployeeController c;
        c.start(7, "pay", QVariant());
        QTRY_VERIFY(c.hasError());
        QVERIFY(!c.hasReply());
        service.on("hr", TestReply::json(employeeAnswer("2025-03")));
        awaitTask(c.loadTask());
        QVERIFY(!c.hasError());
        service.on("hr", TestReply::refusal("server_error", 500));
        awaitTask(c.loadTask());
        QVERIFY(c.hasError());
        QVERIFY(c.hasReply()); // the old reply stays
    }

    void newEmployeeBecomesSaved()
    {
        service.on("hr", [](const RecordedRequest &r) { return TestReply::json(employeeAnswer(r.query.value("month"))); });
        HrEmployeeController c;
        // Id 0 means a new employee: the asked "pay" tab gives way to the profile, and nothing is
        // loaded because there is no one to load yet.
        c.start(0, "pay", "2024-11");
        QCOMPARE(c.tab(), QString("profile"));
        QCOMPARE(c.title(), employeeText("hr.add_worker"));
        QCOMPARE(service.count("hr"), 0);
        // Taking the saved id opens the pay tab and starts the first load. It uses the month given
        // to start(), not the current one.
        c.saved(31);
        QCOMPARE(c.employeeId(), qint64(31));
        QCOMPARE(c.tab(), QString("pay"));
        QTRY_VERIFY(c.hasReply());
        QCOMPARE(service.last("hr").query.value("id").toString(), QString("31"));
        QCOMPARE(service.last("hr").query.value("month").toString(), QString("2024-11"));
    }

    void sheetsAndCancelReloadOnlyOnSuccess()
    {
        // Posts and loads share the name "hr", so the reply is chosen by method.
        service.on("hr", [](const RecordedRequest &r) {
            if (r.method == "POST")
                return TestReply::ok({{"message", "Cancelled"}});
            return TestReply::json(employeeAnswer(r.query.value("month")));
        });
        HrEmployeeController c;
        c.start(7, "pay", "2025-03");
        QTRY_VERIFY(c.hasReply());
        // Answers are used up in order, one for each sheet or confirmation: a null for dismissed,
        // true for saved, false for not confirmed, true for confirmed.
        SheetHost::I().setScriptedAnswers({QVariant(), true, false, true});
        c.pay(); // dismissed
        QTRY_COMPARE(SheetHost::I().scriptedRequests().size(), 1);
        const SheetRequest payReq = SheetHost::I().scriptedRequests().at(0);
        // The pay sheet opens with the statement's suggestion as ready text, and open advances as
        // a number.
        QCOMPARE(payReq.args.value("deduct"), QVariant("300"));
        QCOMPARE(payReq.args.value("cash"), QVariant("700"));
        QCOMPARE(payReq.args.value("openAdvances"), QVariant(300.0));
        c.advance(); // saved
        // The dismissed pay sheet sent nothing, so the second request is the reload after the
        // saved advance. The scripted sheet answers without posting.
        QTRY_COMPARE(service.count("hr"), 2);
        c.undoPay(11); // not confirmed
        QTRY_COMPARE(SheetHost::I().scriptedRequests().size(), 3);
        c.undoPay(12); // confirmed
        // The refused undo adds no request; the confirmed one adds a POST and then a reload, 2 + 2
        // = 4. That puts the POST at index 2 and makes the last request a GET.
        QTRY_COMPARE(service.count("hr"), 4);
        QCOMPARE(sent(service.requestsTo("hr").at(2), "undo_pay"), (QVariantMap{{"pay_id", 12}}));
        QCOMPARE(service.last("hr").method, QString("GET"));
        // The day has no "out" time; the sheet must get empty text for it. This is the fifth sheet
        // request, hence index 4 below.
        c.editDay(HrDay::fromJson({{"date", "2025-03-03"}, {"status", "sick"}, {"in", "09:00"}}));
        QTRY_COMPARE(SheetHost::I().scriptedRequests().size(), 5);
        const QVariantMap dayArgs = SheetHost::I().scriptedRequests().at(4).args;
        QCOMPARE(dayArgs.value("type"), QVariant("sick"));
        QCOMPARE(dayArgs.value("checkIn"), QVariant("09:00"));
        QCOMPARE(dayArgs.value("checkOut"), QVariant(""));
        SheetHost::I().setPresenter(nullptr);
    }
};

// QTEST_MAIN supplies main() and runs the class. The moc file is included after it because a
// Q_OBJECT class declared in a .cpp needs its generated code in the same file.
QTEST_MAIN(TestHrEmployee)
#include "tst_hr_employee.moc"
