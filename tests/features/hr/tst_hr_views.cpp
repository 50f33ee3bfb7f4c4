// The staff area's shared views and its pages' state: the statement lines and the day rows
// as case tables, the status colours, the month stepper and the section chips; my month and
// the staff admin page over the loopback service (first tab, kept answers per tab, the move
// to payroll, board figures and row texts, late answers dropped); the attendance settings
// form's start values, clamps and Save body, and the position over a fake location channel.
#include "core/i18n/app_translations.h"
#include "core/nav/app_nav.h"
#include "core/platform/channels.h"
#include "core/storage/app_storage.h"
#include "core/theme/theme_service.h"
#include "core/utils/app_config.h"
#include "core/utils/bidi.h"
#include "core/utils/clock.h"
#include "core/utils/money.h"
#include "core/widgets/toast.h"
#include "features/hr/hr_api.h"
#include "features/hr/hr_page_controller.h"
#include "features/hr/hr_settings_form.h"
#include "features/hr/hr_views.h"
#include "features/hr/my_attendance_controller.h"
#include "support/await.h"
#include "support/fake_channels.h"
#include "support/quiet.h"
#include "support/test_env.h"
#include "support/test_service.h"

#include <QSignalSpy>
#include <QTest>

namespace {
// The text comes in the language set at the moment of the call. The cases run in English because
// init() sets it before each one.
QString hrViewsText(const char *key) { return AppTranslations::I().tr(QString::fromLatin1(key)); }

// A line as "label|note|amount|tone|bold", a divider as "—".
QStringList shape(const QList<HrLine> &lines)
{
    // One string per line lets a failed comparison name the row and the part that differs. The
    // tone and the bold flag are joined in, so a change of either fails a case just as a changed
    // amount does.
    QStringList out;
    for (const HrLine &l : lines) {
        // A divider is reduced to the dash before its other fields are looked at, so a case cannot
        // depend on what they hold.
        if (l.kind == "divider") {
            out.append("—");
            continue;
        }
        // Empty parts still leave their bar. A plain line without a note reads
        // "Allowance||$50|default|", and the expected strings must carry those bars too.
        out.append(QStringList{l.label, l.note, l.amount, l.tone, l.bold ? "bold" : ""}.join('|'));
    }
    return out;
}

// The statement of a monthly employee with 1200 earned and nothing paid. The extra map works on
// top-level keys and replaces a whole value: passing "lines" with base and base_note alone leaves
// allowance and the commissions out of the statement instead of keeping their zeros.
QVariantMap statement(const QVariantMap &extra = {})
{
    QVariantMap s{{"month", "2025-03"},
                  {"currency", "USD"},
                  {"lines", QVariantMap{{"base", 1200}, {"base_note", ""}, {"allowance", 0}, {"repair_commission", 0},
                                        {"sale_commission", 0}, {"target_bonus", 0}}},
                  {"gross", 1200},
                  {"paid", QVariantMap{{"cash", 0}, {"advances", 0}}},
                  {"remaining", 1200},
                  {"advances_open", 0},
                  {"repairs", QVariantMap{{"count", 0}}},
                  {"sales", QVariantMap{{"count", 0}}}};
    // insert() overwrites a key that is already there, which is how an extra value wins over the
    // default.
    for (auto it = extra.begin(); it != extra.end(); ++it)
        s.insert(it.key(), it.value());
    return s;
}

// One day as the service sends it. The weekday number runs from 1 for Monday to 7 for Sunday, so
// 2025-03-10 goes with 1 and 2025-03-09 with 7. It is passed by hand and has to match the date.
QVariantMap day(const QString &date, int dow, const QString &status, const QVariantMap &extra = {})
{
    QVariantMap d{{"date", date}, {"dow", dow}, {"status", status}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        d.insert(it.key(), it.value());
    return d;
}

// One board row with the employee nested inside it. The defaults describe somebody with no times,
// no lateness and no next punch, so each case names just the parts it is about. As in statement(),
// an extra value replaces the default under the same key.
QVariantMap boardRow(qint64 id, const QString &name, const QString &status, const QVariantMap &extra = {})
{
    QVariantMap r{{"employee", QVariantMap{{"id", id}, {"name", name}}}, {"status", status}, {"in", ""}, {"out", ""},
                  {"late", 0}, {"next", ""}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        r.insert(it.key(), it.value());
    return r;
}

// Answers the location channel from a map keyed by method name. A text that starts with "!" is
// thrown as a PlatformException with the rest as its message: "!no position source" fails with "no
// position source". A method without an entry answers with an invalid QVariant.
struct FakeLocation
{
    // Read at the time of each call, so a case can fill it after the struct is built. It stands
    // before the channel so that it is built first and destroyed last. The handler holds this
    // struct's address, so the struct must stay where it was created.
    QVariantMap answers;
    FakeChannel channel{Channels::Location, [this](const QString &method, const QVariant &) -> QVariant {
                            const QVariant a = answers.value(method);
                            // The type is checked first, so a map or a bool passes through
                            // unchanged and just a text can stand for a failure.
                            if (a.typeId() == QMetaType::QString && a.toString().startsWith(u'!'))
                                throw PlatformException("unavailable", a.toString().mid(1));
                            return a;
                        }};
};
} // namespace

// The cases share one service and the process-wide clock, toast, language, attendance flag and
// navigation state. init() puts these back or clears them before each case, apart from the clock,
// which stays fixed for the whole run. Controllers and forms live on the stack of their case, so
// none of them carries state into the next one.
class TestHrViews : public QObject
{
    Q_OBJECT

    TestService service;
    // A bare QObject is enough as the overlay, because the cases read the toast's kind and message
    // and never its picture. As a member it lives as long as the cases that raise toasts.
    QObject toastOverlay;

private slots:
    // The order matters: storage is ready before a controller or form is built, and the service
    // has started before its base address is handed to the app.
    void initTestCase()
    {
        TestEnv::init();
        awaitTask(AppStorage::init());
        QVERIFY(service.start());
        AppConfig::setServiceBase(service.base());
        Toast::I().attachOverlay(&toastOverlay);
        // Every month in these cases hangs on this date. A controller starts on 2025-03, and March
        // is the month that cannot be stepped forward from.
        Clock::setFixed(QDateTime(QDate(2025, 3, 14), QTime(10, 0)));
    }

    // The clock is shared by the process, so the fixed time is taken off again at the end.
    void cleanupTestCase() { Clock::reset(); }

    // Runs before every data row, not just before every test function. Without it, a reply script
    // or a recorded request from one row would answer or be counted in the next.
    void init()
    {
        service.clearScripts();
        service.requests.clear();
        AppTranslations::I().setLanguage("en");
        Toast::I().reset();
        // Two cases below end with attendance switched off, and the flag belongs to the process.
        // Without this line the result of a later case would depend on the order they run in.
        HrState::I().setAttendanceOn(true);
        NavState::I().resetForTests();
    }

    // --- shared views ---------------------------------------------------------------------------

    void statusColours_data()
    {
        // A row holds all the statuses that share one colour, so a status moved to another colour
        // fails in the row it has left.
        QTest::addColumn<QStringList>("statuses");
        // Colours are written as alpha, red, green and blue, with FF in front for fully opaque.
        // Both themes are compared, since one of the two could be wrong unnoticed.
        QTest::addColumn<quint32>("light");
        QTest::addColumn<quint32>("dark");
        QTest::newRow("green") << QStringList{"in", "present", "working", "paid"} << 0xFF1F9D6Bu << 0xFF3CC48Au;
        QTest::newRow("teal") << QStringList{"left", "partial"} << 0xFF124E4Au << 0xFF379683u;
        QTest::newRow("amber") << QStringList{"not_yet", "due", "no_out"} << 0xFFC27A12u << 0xFFE0A23Au;
        QTest::newRow("red") << QStringList{"absent"} << 0xFFC2413Au << 0xFFEE6F68u;
        QTest::newRow("blue") << QStringList{"leave", "sick"} << 0xFF3B6FB6u << 0xFF6F9EE8u;
        // Grey is also the fallback: an empty status and the unknown word "whatever" get the same
        // colour as "off" and "rest".
        QTest::newRow("grey") << QStringList{"off", "rest", "future", "nothing", "", "whatever"} << 0xFF5F6E69u
                              << 0xFFA1AFA9u;
    }
    void statusColours()
    {
        QFETCH(QStringList, statuses);
        QFETCH(quint32, light);
        QFETCH(quint32, dark);
        for (const QString &s : statuses)
            QCOMPARE(hrStatusColor(s), MvColor(light, dark));
    }

    void lines_data()
    {
        QTest::addColumn<QVariantMap>("statement");
        QTest::addColumn<QVariantMap>("employee");
        QTest::addColumn<bool>("own");
        QTest::addColumn<QStringList>("expected");
        // With both commission types at "none", the zero commission lines are left out. An
        // employee without these keys is not treated that way: the second row passes an empty map
        // and gets a sales line at $0.
        const QVariantMap noComm{{"rep_comm_type", "none"}, {"sale_comm_type", "none"}};
        QVariantMap hourly = noComm;
        hourly.insert("pay_type", "hourly");
        // The lines map has no allowance, commission or bonus, and none of them gives a line. Pay
        // type "hourly" turns the first label into "Hours pay", and what is still owed is red
        // because 640 is above zero.
        QTest::newRow("hourly, nothing optional")
            << statement({{"lines", QVariantMap{{"base", 640}, {"base_note", "80 h × $8"}}}, {"gross", 640}, {"remaining", 640}})
            << hourly << false
            << QStringList{"Hours pay|80 h × $8|$640|default|", "—", "Total earned||$640|default|bold", "—",
                           "Still owed to him||$640|red|bold"};
        // The parts add up to the gross: 1000 + 50 + 120.50 + 0 + 30 = 1200.50. What is left is
        // read from the statement and not worked out here, since 1200.50 less the 500 taken off
        // would not give the 0 expected. The sales count comes as the text "3" and still reads as
        // a number.
        QTest::newRow("monthly when missing, commissions counted")
            << statement({{"lines", QVariantMap{{"base", 1000}, {"allowance", 50}, {"repair_commission", 120.5},
                                                {"sale_commission", 0}, {"target_bonus", 30}}},
                          {"gross", 1200.5},
                          {"repairs", QVariantMap{{"count", 7}}},
                          {"sales", QVariantMap{{"count", "3"}}},
                          {"paid", QVariantMap{{"cash", 400}, {"advances", 100}}},
                          {"remaining", 0}})
            << QVariantMap{} << false
            << QStringList{"Base salary||$1,000|default|", "Allowance||$50|default|",
                           "Repair commission|7 devices|$120.50|green|", "Sales commission|3 sales|$0|green|",
                           "Target bonus||$30|green|", "—", "Total earned||$1,200.50|default|bold",
                           "Paid||− $400|red|", "Advances taken off||− $100|red|", "—",
                           "Still owed to him||$0|green|bold"};
        // 300 remaining less 500 in open advances is −200, which the employee sees as $0. The paid
        // map has no "advances" entry, and so no "Advances taken off" line appears. Pay type
        // "none" gives the label "Fixed pay".
        QTest::newRow("own view: received, open advances, never below 0")
            << statement({{"paid", QVariantMap{{"cash", 900}}}, {"remaining", 300}, {"advances_open", 500}})
            << QVariantMap{{"pay_type", "none"}, {"rep_comm_type", "none"}, {"sale_comm_type", "none"}} << true
            << QStringList{"Fixed pay||$1,200|default|", "—", "Total earned||$1,200|default|bold",
                           "Received||− $900|red|", "Open advances||− $500|red|", "—",
                           "You should receive||$0|default|bold"};
        // 30 cents less 10 cents leaves 20, written as ₺0.20. A difference taken on doubles falls
        // just below that.
        QTest::newRow("own view: cents worked out exactly")
            << statement({{"currency", "TRY"}, {"remaining", 0.3}, {"advances_open", 0.1}}) << noComm << true
            << QStringList{"Base salary||₺1,200|default|", "—", "Total earned||₺1,200|default|bold",
                           "Open advances||− ₺0.10|red|", "—", "You should receive||₺0.20|default|bold"};
        // An empty currency falls back to the store's, which lines() passes as "SAR". That code is
        // written after the amount, while the dollar and lira signs stand in front.
        QTest::newRow("store currency when missing")
            << statement({{"currency", ""}}) << noComm << false
            << QStringList{"Base salary||1,200 SAR|default|", "—", "Total earned||1,200 SAR|default|bold", "—",
                           "Still owed to him||1,200 SAR|red|bold"};
    }
    void lines()
    {
        QFETCH(QVariantMap, statement);
        QFETCH(QVariantMap, employee);
        QFETCH(bool, own);
        QFETCH(QStringList, expected);
        // Both maps go through fromJson first, so a row covers the reading of loose values as well
        // as the choice of lines.
        QCOMPARE(shape(HrViews::lines(HrStatement::fromJson(statement), HrEmployeeRecord::fromJson(employee), own, "SAR")),
                 expected);
    }

    void expectedCentsNeverFloat()
    {
        // 0.3 − 0.1 on doubles is 0.19999…; in cents it is exactly 20.
        const auto expected = [](const QVariantMap &s) { return HrStatement::fromJson(s).expectedCents(); };
        QCOMPARE(expected(statement({{"remaining", 0.3}, {"advances_open", 0.1}})), qint64(20));
        // An amount sent as text keeps its cents: "1500.50" becomes 150050.
        QCOMPARE(expected(statement({{"remaining", "1500.50"}, {"advances_open", 0}})), qint64(150050));
        // 10000 less 10001 cents would be −1. The result stops at 0, so an employee is never told
        // to expect a negative amount.
        QCOMPARE(expected(statement({{"remaining", 100}, {"advances_open", 100.01}})), qint64(0));
        // 1.005 × 100 is 100.49999999999999 on doubles, and plain rounding would give 100. The
        // expected 101 needs the half to be recognised all the same, and the next line asks for
        // the same rule away from zero on the negative side.
        QCOMPARE(Money::toCents(1.005), qint64(101));
        QCOMPARE(Money::toCents(-1.005), qint64(-101));
    }

    void days_data()
    {
        // Both rows use the same six days from days(), so the difference between the two lists is
        // due to the flag alone.
        QTest::addColumn<bool>("tappable");
        QTest::addColumn<QStringList>("expected"); // weekday|date|status|times|late|edited
        // Of the six days, "not_employed", "rest" and "future" are left out here. A manager's
        // tappable list keeps them, so that such a day can be opened too.
        QTest::newRow("read only: hidden days left out, newest first")
            << false
            << QStringList{"Wed|03-12|absent|sick child||", "Tue|03-11|in|09:05 – …|5 min late|",
                           "Mon|03-10|present|08:58 – 17:02||edited"};
        QTest::newRow("tappable: every day")
            << true
            << QStringList{"Fri|03-14|future|||", "Thu|03-13|rest|||", "Wed|03-12|absent|sick child||",
                           "Tue|03-11|in|09:05 – …|5 min late|", "Mon|03-10|present|08:58 – 17:02||edited",
                           "Sun|03-09|not_employed|||"};
    }
    void days()
    {
        QFETCH(bool, tappable);
        QFETCH(QStringList, expected);
        QList<HrDay> list;
        // The days go in oldest first and must come out newest first. The 10th has its edited flag
        // as the text "1". The 11th has an arrival but no departure and reads "09:05 – …". The
        // 12th has no times, so its note takes their place.
        for (const QVariantMap &d : QList<QVariantMap>{day("2025-03-09", 7, "not_employed"),
                                      day("2025-03-10", 1, "present", {{"in", "08:58"}, {"out", "17:02"}, {"edited", "1"}}),
                                      day("2025-03-11", 2, "in", {{"in", "09:05"}, {"late", 5}}),
                                      day("2025-03-12", 3, "absent", {{"in", ""}, {"note", "sick child"}}),
                                      day("2025-03-13", 4, "rest"), day("2025-03-14", 5, "future")})
            list.append(HrDay::fromJson(d));
        QStringList got;
        // The bars stay for empty parts, so a rest day reads "Thu|03-13|rest|||".
        for (const HrDayRow &r : HrViews::days(list, tappable))
            got.append(QStringList{r.weekday, r.date, r.status, r.times, r.late, r.edited ? "edited" : ""}.join('|'));
        QCOMPARE(got, expected);
        // The row carries the day for a tap.
        QCOMPARE(HrViews::days(list, true).last().day.dateValue, QVariant("2025-03-09"));
    }

    void totals()
    {
        // Puts each card into one text, with "!" behind a value that is marked as an alert. The
        // order is days worked, hours, days absent, minutes late.
        const auto values = [](const QVariantMap &t) {
            QStringList out;
            for (const HrTotalCard &card : HrViews::totals(HrAttendanceTotals::fromJson(t)))
                out.append(card.value + (card.alert ? "!" : ""));
            return out;
        };
        // A whole number stays short, as in "18", while 151.5 is written with two decimals. Zero
        // absences and zero late minutes raise no alert.
        QCOMPARE(values({{"worked", 18}, {"hours", 151.5}, {"absent", 0}, {"late_min", 0}}),
                 (QStringList{"18", "151.50", "0", "0 min"}));
        // One absence and 25 late minutes are each marked, while worked days and hours stay plain.
        // "2" sent as text reads as a number.
        QCOMPARE(values({{"worked", "2"}, {"hours", 16}, {"absent", 1}, {"late_min", 25}}),
                 (QStringList{"2", "16", "1!", "25 min!"}));
        // An empty map gives four zero cards rather than no cards.
        QCOMPARE(values({}), (QStringList{"0", "0", "0", "0 min"}));
    }

    void monthBar_data()
    {
        // The month is given with different days of the month on purpose, because the step must
        // not depend on the day.
        QTest::addColumn<QDate>("month");
        QTest::addColumn<int>("delta");
        QTest::addColumn<QDate>("stepped");
        // Answers for the month before the step, not for the one stepped to.
        QTest::addColumn<bool>("canNext"); // today is 14 March 2025
        // 20 January 2025 less one month is 1 December 2024: the year goes back with it, and the
        // result is the first day of the month.
        QTest::newRow("back from January") << QDate(2025, 1, 20) << -1 << QDate(2024, 12, 1) << true;
        QTest::newRow("on the current month") << QDate(2025, 3, 1) << -1 << QDate(2025, 2, 1) << false;
        QTest::newRow("forward from December") << QDate(2024, 12, 5) << 1 << QDate(2025, 1, 1) << true;
        // March 2024 has the same month number as today, yet it can be stepped forward from, so
        // the year has to take part in the comparison.
        QTest::newRow("same month, other year") << QDate(2024, 3, 1) << 1 << QDate(2024, 4, 1) << true;
    }
    void monthBar()
    {
        QFETCH(QDate, month);
        QFETCH(int, delta);
        QFETCH(QDate, stepped);
        QFETCH(bool, canNext);
        QCOMPARE(HrViews::stepMonth(month, delta), stepped);
        QCOMPARE(HrViews::canStepNext(month, QDate(2025, 3, 14)), canNext);
    }

    void sectionBar_data()
    {
        // The chip that must end up as the only selected one, whatever the attendance setting does
        // to the list.
        QTest::addColumn<QString>("current");
        QTest::addColumn<bool>("attOn");
        QTest::addColumn<QStringList>("keys");
        QTest::newRow("on") << "payroll" << true << QStringList{"team", "today", "payroll", "settings"};
        QTest::newRow("off: no today") << "payroll" << false << QStringList{"team", "payroll", "settings"};
        // While the page still stands on "today", its chip stays even with attendance off.
        // Dropping it would leave the bar with nothing selected.
        QTest::newRow("off but on today") << "today" << false << QStringList{"team", "today", "payroll", "settings"};
    }
    void sectionBar()
    {
        QFETCH(QString, current);
        QFETCH(bool, attOn);
        QFETCH(QStringList, keys);
        QStringList got;
        QString selected;
        for (const HrChip &chip : HrViews::sectionChips(current, attOn)) {
            got.append(chip.key);
            // Selected keys are strung together, so two selected chips would give something like
            // "todaypayroll" and none would give an empty text. Both fail against the single
            // expected key.
            if (chip.selected)
                selected += chip.key;
        }
        QCOMPARE(got, keys);
        QCOMPARE(selected, current);
    }

    void chipTaps_data()
    {
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("key");
        // Whether the page holding the bar can switch tabs itself. Without that, as on the team
        // page, a tap on another section has to go through a route.
        QTest::addColumn<bool>("hasOnTab");
        QTest::addColumn<QString>("action");
        // The selected chip does nothing even where the page could switch tabs, so tapping it does
        // not load the tab again.
        QTest::newRow("selected: nothing") << "payroll" << "payroll" << true << "none";
        // "team" is not a tab of the staff page, so it leaves the page even when a tab handler is
        // there.
        QTest::newRow("team leaves") << "payroll" << "team" << true << "team";
        QTest::newRow("own tab switch") << "today" << "settings" << true << "tab";
        QTest::newRow("from the team page") << "team" << "payroll" << false << "route";
    }
    void chipTaps()
    {
        QFETCH(QString, current);
        QFETCH(QString, key);
        QFETCH(bool, hasOnTab);
        QFETCH(QString, action);
        QCOMPARE(HrViews::chipAction(current, key, hasOnTab), action);
    }

    // --- my attendance --------------------------------------------------------------------------

    void myMonthLoadsAndSteps()
    {
        // The reply repeats the month that was asked for, so the statement's month tells which
        // answer the controller holds. Earnings are allowed for March alone, which shows that this
        // flag follows each answer as well.
        service.on("hr", [](const RecordedRequest &r) {
            return TestReply::ok({{"employee", QVariantMap{{"pay_type", "monthly"}}},
                                  {"statement", statement({{"month", r.query.value("month")}})},
                                  {"show_earnings", r.query.value("month") == "2025-03"}});
        });
        // Building the controller picks the clock's month but sends nothing. The first request
        // comes from loadTask(), and the count of 1 below relies on that.
        MyAttendanceController c;
        QCOMPARE(c.monthKey(), QString("2025-03"));
        QVERIFY(!c.canNext());
        awaitTask(c.loadTask());
        QCOMPARE(service.last("hr").query, (QVariantMap{{"action", "my"}, {"month", "2025-03"}}));
        QVERIFY(c.showEarnings());
        c.stepMonth(1); // the current month: nothing
        // Still the one request from the first load: a refused step must not load the same month
        // again.
        QCOMPARE(service.count("hr"), 1);
        c.stepMonth(-1);
        // The month key changes at once, while the statement follows when its answer is in. Hence
        // a plain comparison here and a waiting one two lines below.
        QCOMPARE(c.monthKey(), QString("2025-02"));
        QVERIFY(c.canNext());
        QTRY_COMPARE(c.statement().month, QString("2025-02"));
        QVERIFY(!c.showEarnings());
        c.stepMonth(1);
        QTRY_COMPARE(c.statement().month, QString("2025-03"));
        // March, February and March again: going back to a month asks the service anew instead of
        // using an earlier answer.
        QCOMPARE(service.count("hr"), 3);
    }

    void myLateMonthDropped()
    {
        // February is held back for 300 ms so that it arrives after January, although it was asked
        // for first.
        service.on("hr", [](const RecordedRequest &r) {
            TestReply reply = TestReply::ok({{"statement", statement({{"month", r.query.value("month")}})}});
            return r.query.value("month") == "2025-02" ? reply.after(300) : reply;
        });
        // Counts the answers as they come in, and stands before the controller so that none is
        // missed. Waiting for the second one matters: a check made right after January's answer
        // would pass even if February's overwrote it later.
        Quiet::Answers answers("hr");
        MyAttendanceController c;
        c.stepMonth(-1); // February, slow
        c.stepMonth(-1); // January, fast
        QTRY_COMPARE(answers.count(), 2);
        // February's answer came last and was dropped.
        QCOMPARE(c.statement().month, QString("2025-01"));
        QCOMPARE(c.monthKey(), QString("2025-01"));
    }

    void myFailureKeepsTheFigures()
    {
        // The first load has to succeed, because the case is about figures that are already there
        // when the next load fails.
        service.on("hr", TestReply::ok({{"statement", statement()}}));
        MyAttendanceController c;
        awaitTask(c.loadTask());
        service.on("hr", TestReply::refusal("server_error", 500));
        awaitTask(c.loadTask());
        // Both hold at once: the statement stays and the failure is noted next to it. A failed
        // load raises no toast.
        QVERIFY(c.hasData());
        QVERIFY(c.hasError());
        QVERIFY(Toast::I().message().isEmpty());
    }

    // --- the staff admin page -------------------------------------------------------------------

    void firstTab_data()
    {
        // The tab name as it comes with the route, which can be absent or mistyped.
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("tab");
        QTest::newRow("none") << "" << "today";
        // "team" is a chip in the bar but not a tab of this page, so it is handled like any
        // unknown name and opens "today".
        QTest::newRow("team") << "team" << "today";
        QTest::newRow("odd") << "payrol" << "today";
        QTest::newRow("payroll") << "payroll" << "payroll";
        QTest::newRow("settings") << "settings" << "settings";
    }
    void firstTab()
    {
        QFETCH(QString, route);
        QFETCH(QString, tab);
        QCOMPARE(HrPageController::firstTab(route), tab);
    }

    void boardFiguresAndRows()
    {
        // Four people cover the cases: Sami checked himself in late, Lina has left, Omar has not
        // come yet, and Hana was checked in by a manager. The cleaner takes no part in attendance
        // and comes in a list of her own.
        service.on("hr", TestReply::ok(
                             {{"att_on", true},
                              {"rows", QVariantList{boardRow(1, "Sami", "in", {{"in", "09:12"}, {"in_src", "self"}, {"in_dist", 38}, {"next", "out"}, {"late", 12}}),
                                                    boardRow(2, "Lina", "left", {{"in", "08:00"}, {"out", "16:00"}, {"next", "done"}}),
                                                    boardRow(3, "Omar", "not_yet", {{"next", "in"}}),
                                                    boardRow(4, "Hana", "in", {{"in", "08:30"}, {"in_src", "manager"}, {"in_dist", 5}})}},
                              {"no_attendance", QVariantList{QVariantMap{{"id", 9}, {"name", "Cleaner"}}}}}));
        HrPageController c;
        awaitTask(c.loadTask());
        // The board is what loads without start() or a tab being set. Its request carries no
        // month, unlike the one for payroll.
        QCOMPARE(service.last("hr").query, (QVariantMap{{"action", "board"}}));
        QStringList figures;
        for (const HrFigure &f : c.figureList())
            figures.append(f.label + "=" + QString::number(f.count) + ":" + f.tone);
        // Sami and Hana are at work. Sami's 12 minutes also count under "Late today", so one
        // person can appear in two figures and the counts need not add up to the number of rows.
        QCOMPARE(figures, (QStringList{"At work now=2:green", "Left=1:default", "Not in yet=1:amber", "Late today=1:red"}));
        QStringList rows;
        for (const HrBoardRow &r : c.boardRowList())
            rows.append(QStringList{QString::number(r.id), r.times, r.late, r.dist, r.next}.join('|'));
        // The distance appears for Sami, who checked himself in, but not for Hana: her 5 metres
        // came with a manager's punch. Lina's next step "done" becomes empty, which leaves no
        // punch to offer. An open day on the board reads "09:12", without the dash used in the day
        // rows.
        QCOMPARE(rows, (QStringList{"1|09:12|12 min late|38 m|out", "2|08:00 – 16:00|||", "3||||in", "4|08:30|||"}));
        QCOMPARE(c.noAttendance().size(), 1);
    }

    void keptAnswersPerTabAndTheMoveToPayroll()
    {
        // Captured by reference, so changing it later changes the replies of the script that is
        // already installed.
        bool attOn = true;
        service.on("hr", [&](const RecordedRequest &r) {
            const QString action = r.query.value("action").toString();
            if (action == "board")
                return TestReply::ok({{"att_on", attOn}, {"rows", QVariantList{boardRow(1, "Sami", "in")}}});
            if (action == "payroll")
                return TestReply::ok({{"month", r.query.value("month")}, {"rows", QVariantList{}}});
            return TestReply::ok({{"settings", QVariantMap{{"att_on", attOn}}}, {"employees", QVariantList{}}});
        });
        HrPageController c;
        c.start("today");
        QTRY_VERIFY(c.hasBoard());
        c.setTab("payroll");
        QTRY_VERIFY(c.hasPayroll());
        QVERIFY(c.hasBoard()); // kept
        // The first payroll request asks for the clock's month without any step having been made.
        QCOMPARE(service.last("hr").query.value("month"), QVariant("2025-03"));
        c.setTab("settings");
        QTRY_VERIFY(c.hasSettings());
        // Attendance switched off: the next board answer moves the page to payroll.
        attOn = false;
        // Cleared so that the count and the order below cover the move alone and not the three
        // loads before it.
        service.requests.clear();
        // The tab does change to "today" first, and its board is asked for again even though one
        // is kept. The move to payroll comes with that answer, so the tab is waited for.
        c.setTab("today");
        QTRY_COMPARE(c.tab(), QString("payroll"));
        QTRY_COMPARE(service.count("hr"), 2);
        // The board's answer also updates the flag shared by the process, not just this page.
        QVERIFY(!hrAttendanceOn());
        QStringList actions;
        for (const RecordedRequest &r : service.requestsTo("hr"))
            actions.append(r.query.value("action").toString());
        // Board first, then payroll: landing on the tab by the move loads it afresh, as a tap
        // would, although a payroll answer is already kept.
        QCOMPARE(actions, (QStringList{"board", "payroll"}));
        // A failure while the tab keeps an answer shows no error view.
        service.on("hr", TestReply::refusal("server_error", 500));
        awaitTask(c.loadTask());
        // The error is recorded but not shown, because payroll still has rows to display. The full
        // error view is for a tab that has nothing yet.
        QVERIFY(c.hasError());
        QVERIFY(!c.showError());
    }

    void latePayrollMonthDropped()
    {
        // The row itself is the same for each month. Just the month in the answer differs, and
        // with it the month the row carries.
        service.on("hr", [](const RecordedRequest &r) {
            const QVariantMap row{{"id", 1}, {"name", "Sami"}};
            TestReply reply = TestReply::ok({{"month", r.query.value("month")}, {"rows", QVariantList{row}}});
            return r.query.value("month") == "2025-02" ? reply.after(300) : reply;
        });
        Quiet::Answers answers("hr");
        HrPageController c;
        c.start("payroll");
        // March's answer is awaited first, so the two steps account for exactly the second and
        // third answers.
        QTRY_COMPARE(answers.count(), 1);
        c.stepMonth(-1); // February, slow
        c.stepMonth(-1); // January
        // The third answer is February's, 300 ms late. The checks below mean something only once
        // it has come in and been turned away.
        QTRY_COMPARE(answers.count(), 3);
        QCOMPARE(c.monthKey(), QString("2025-01"));
        QCOMPARE(c.payrollRowList().at(0).month, QString("2025-01"));
    }

    void payrollRowsAndBand()
    {
        // One fixed reply that names February although the page asks for March. That difference is
        // used by the last check.
        service.on("hr", TestReply::ok(
                             {{"month", "2025-02"},
                              {"currency", "SAR"},
                              {"totals", QVariantMap{{"gross", "1500.50"}, {"paid", "x"}, {"remaining", 900}}},
                              {"rows", QVariantList{QVariantMap{{"id", 4}, {"name", "Sami"}, {"gross", 1000}, {"commissions", 120},
                                                                {"advances_open", 50}, {"remaining", 300}, {"status", "partial"}},
                                                    QVariantMap{{"id", 5}, {"name", "Lina"}, {"gross", 500}, {"commissions", 0},
                                                                {"advances_open", 0}, {"remaining", 0}, {"status", "nothing"}}}}}));
        HrPageController c;
        c.start("payroll");
        QTRY_VERIFY(c.hasPayroll());
        const HrPayrollBand band = c.payrollBand();
        // The gross comes as text and keeps its cents. A paid value of "x" cannot be read as a
        // number and counts as 0, so the band still has something to write.
        QCOMPARE((QStringList{band.gross, band.paid, band.remaining}), (QStringList{"1,500.50 SAR", "0 SAR", "900 SAR"}));
        const HrPayrollRow first = c.payrollRowList().at(0);
        // Amounts in running text can carry invisible direction marks. They are taken off so that
        // the line can be compared with ordinary text.
        QCOMPARE(Bidi::plain(first.line), QString("Earned 1,000 SAR · Commissions 120 SAR · Open advances 50 SAR"));
        QCOMPARE(first.remainingTone, QString("red"));
        const HrPayrollRow second = c.payrollRowList().at(1);
        // Zero commissions and zero advances drop out together with their separators, leaving the
        // earned part alone.
        QCOMPARE(Bidi::plain(second.line), QString("Earned 500 SAR"));
        QCOMPARE(second.remaining, QString("0 SAR"));
        QCOMPARE(second.remainingTone, QString("green"));
        // The row takes its month from the answer, not from the page. An employee opened from it
        // therefore lands in the month whose figures the row displays.
        QCOMPARE(second.month, QString("2025-02"));
    }

    void punchForSendsAndReloads()
    {
        // Checking in is accepted and checking out refused. The refusal comes with status 200, so
        // it has to be recognised from the body and not from the HTTP status.
        service.on("hr", [](const RecordedRequest &r) {
            if (r.method == "POST")
                return r.json().value("expect") == "in" ? TestReply::ok({{"message", "Sami checked in"}})
                                                        : TestReply::refusal("already", 200, {{"text", "Already out"}});
            return TestReply::ok({{"rows", QVariantList{}}});
        });
        HrPageController c;
        // The value under "expect" names the punch the manager saw on offer, and it is sent along
        // with the employee's id.
        awaitTask(c.punchForTask(HrEmployeeRecord::fromJson({{"id", 7}, {"name", "Sami"}}), "in"));
        QCOMPARE(Toast::I().message(), QString("Sami checked in"));
        QCOMPARE(service.requestsTo("hr").at(0).json(), (QVariantMap{{"action", "punch_for"}, {"emp_id", 7}, {"expect", "in"}}));
        // The reload belongs to the task: by the time the wait for the punch ends, the board has
        // been asked for again.
        QCOMPARE(service.last("hr").query.value("action"), QVariant("board")); // reloaded
        awaitTask(c.punchForTask(HrEmployeeRecord::fromJson({{"id", 7}}), "out"));
        QCOMPARE(Toast::I().kind(), QString("error"));
        // The service's own text reaches the user, rather than a general message for the error
        // code.
        QCOMPARE(Toast::I().message(), QString("Already out"));
    }

    void savedSettingsReplaceTheFormValues()
    {
        // No script is set, because settingsSaved() takes over values already received.
        HrPageController c;
        QSignalSpy changed(&c, &HrPageController::settingsChanged);
        // Set here so that the last check proves settingsSaved() turned it off.
        HrState::I().setAttendanceOn(true);
        c.settingsSaved(HrSettings::fromJson({{"att_on", 0}, {"geo_radius", 140}}),
                        hrEmployeesValue({HrEmployeeRecord::fromJson({{"id", 1}})}));
        // One signal for settings and employees together, so a listener does not see new settings
        // next to the old staff list.
        QCOMPARE(changed.count(), 1);
        QCOMPARE(c.settings().geoRadius, 140.0);
        QCOMPARE(c.employees().size(), 1);
        QVERIFY(!hrAttendanceOn());
    }

    // --- the settings form ----------------------------------------------------------------------

    void settingsForm_data()
    {
        QTest::addColumn<QVariantMap>("settings");
        QTest::addColumn<QVariantList>("edits"); // [property, value] pairs, or ["toggle", id] / ["all"]
        QTest::addColumn<QString>("radiusShown");
        // The zone expected to be marked, which is also the one that goes into the body.
        QTest::addColumn<QString>("selectedZone");
        // 21 zones are built in. A saved zone that is not among them is added, which makes 22.
        QTest::addColumn<int>("zoneCount");
        QTest::addColumn<QVariantMap>("body");
        // The values mix real numbers, texts and flags ("1", "28.9784", 0) on purpose, since the
        // form has to read each of these kinds.
        const QVariantMap base{{"att_on", true},  {"geo_on", "1"},         {"geo_lat", 41.0082}, {"geo_lng", "28.9784"},
                               {"geo_radius", 150}, {"tz", "Asia/Riyadh"}, {"grace_min", 5},     {"show_earnings", 0}};
        // A copy of the start values with some replaced. A null value stays in the map as null,
        // which is how the "missing" rows are made.
        const auto with = [&](const QVariantMap &extra) {
            QVariantMap m = base;
            for (auto it = extra.begin(); it != extra.end(); ++it)
                m.insert(it.key(), it.value());
            return m;
        };
        // The body expected from untouched start values, with the differences of a row put on top.
        // Coordinates are texts and the radius and grace are numbers. "3,7" are the ids of the two
        // employees who start ticked, in ascending order.
        const auto sent = [](const QVariantMap &extra) {
            QVariantMap b{{"att_on", true},   {"att_emps", "3,7"},  {"geo_on", true}, {"geo_lat", "41.0082"},
                          {"geo_lng", "28.9784"}, {"geo_radius", 150}, {"tz", "Asia/Riyadh"}, {"grace_min", 5},
                          {"show_earnings", false}};
            for (auto it = extra.begin(); it != extra.end(); ++it) {
                // Null means that the key must be absent from the body, which is different from
                // being sent empty.
                if (it.value().isNull())
                    b.remove(it.key());
                else
                    b.insert(it.key(), it.value());
            }
            return b;
        };
        QTest::newRow("start values as loaded") << base << QVariantList{} << "150 metres" << "Asia/Riyadh" << 21
                                                << sent({});
        // The radius is held between 30 and 1000 metres. What is displayed is also what Save
        // sends, so 0 goes out as 30 even if nobody touches the slider.
        QTest::newRow("radius 0 shows 30") << with({{"geo_radius", 0}}) << QVariantList{} << "30 metres"
                                           << "Asia/Riyadh" << 21 << sent({{"geo_radius", 30}});
        QTest::newRow("radius missing shows 30") << with({{"geo_radius", QVariant()}}) << QVariantList{} << "30 metres"
                                                 << "Asia/Riyadh" << 21 << sent({{"geo_radius", 30}});
        QTest::newRow("radius 5000 shows 1000") << with({{"geo_radius", 5000}}) << QVariantList{} << "1000 metres"
                                                << "Asia/Riyadh" << 21 << sent({{"geo_radius", 1000}});
        // A loaded value inside the limits is kept as it is, here 125, and goes back unchanged.
        QTest::newRow("radius 125 until moved") << with({{"geo_radius", "125"}}) << QVariantList{} << "125 metres"
                                                << "Asia/Riyadh" << 21 << sent({{"geo_radius", 125}});
        QTest::newRow("slider moved, half rounds away") << base << QVariantList{"radius", 342.5} << "343 metres"
                                                        << "Asia/Riyadh" << 21 << sent({{"geo_radius", 343}});
        // Keeping the unlisted zone selectable prevents a save made for another reason from
        // changing it silently.
        QTest::newRow("zone outside the list") << with({{"tz", "Asia/Tehran"}}) << QVariantList{} << "150 metres"
                                               << "Asia/Tehran" << 22 << sent({{"tz", "Asia/Tehran"}});
        QTest::newRow("zone missing: Istanbul") << with({{"tz", QVariant()}}) << QVariantList{} << "150 metres"
                                                << "Europe/Istanbul" << 21 << sent({{"tz", "Europe/Istanbul"}});
        QTest::newRow("zone chip") << base << QVariantList{"tz", "Africa/Casablanca"} << "150 metres"
                                   << "Africa/Casablanca" << 21 << sent({{"tz", "Africa/Casablanca"}});
        // A field left blank falls back to 10 minutes. It is not read as 0, since 0 is a valid
        // choice of its own two rows below.
        QTest::newRow("grace empty sends 10") << base << QVariantList{"grace", " "} << "150 metres" << "Asia/Riyadh"
                                              << 21 << sent({{"grace_min", 10}});
        // Only whole minutes count, so 7.5 is treated like a blank field and is neither cut to 7
        // nor rounded to 8.
        QTest::newRow("grace 7.5 sends 10") << base << QVariantList{"grace", "7.5"} << "150 metres" << "Asia/Riyadh"
                                            << 21 << sent({{"grace_min", 10}});
        QTest::newRow("grace 0 sends 0") << base << QVariantList{"grace", "0"} << "150 metres" << "Asia/Riyadh" << 21
                                         << sent({{"grace_min", 0}});
        // A value that never came reads as 0 when the form is filled, and 0 is what goes back. The
        // fallback of 10 is for text that cannot be used.
        QTest::newRow("missing grace starts at 0") << with({{"grace_min", QVariant()}}) << QVariantList{}
                                                   << "150 metres" << "Asia/Riyadh" << 21 << sent({{"grace_min", 0}});
        // Spaces around a coordinate are cut off, while an emptied field is sent as an empty text
        // and stays in the body.
        QTest::newRow("fields trimmed") << base << QVariantList{"lat", " 36.1 ", "lng", ""} << "150 metres"
                                        << "Asia/Riyadh" << 21 << sent({{"geo_lat", "36.1"}, {"geo_lng", ""}});
        // With nobody ticked, "0" is sent in place of an empty list.
        QTest::newRow("nobody ticked sends 0") << base << QVariantList{"toggle", 3, "toggle", 7} << "150 metres"
                                               << "Asia/Riyadh" << 21 << sent({{"att_emps", "0"}});
        // Sorted as numbers: 12 comes after 7, where sorting as text would put it in front of 3.
        QTest::newRow("ids sorted") << base << QVariantList{"toggle", 12} << "150 metres" << "Asia/Riyadh" << 21
                                    << sent({{"att_emps", "3,7,12"}});
        // The same call does both. It ticks everybody while someone is left out, and clears
        // everybody once all are ticked. The 0 after "all" just fills the pair and is not used.
        QTest::newRow("select all, then clear all") << base << QVariantList{"all", 0, "all", 0} << "150 metres"
                                                    << "Asia/Riyadh" << 21 << sent({{"att_emps", "0"}});
        QTest::newRow("select all") << base << QVariantList{"all", 0} << "150 metres" << "Asia/Riyadh" << 21
                                    << sent({{"att_emps", "3,7,12,20"}});
        // With attendance off, the list of people is left out of the body altogether, while
        // position, zone and grace are still sent.
        QTest::newRow("off: no att_emps, the rest kept")
            << base << QVariantList{"attOn", false, "showEarn", true} << "150 metres" << "Asia/Riyadh" << 21
            << sent({{"att_on", false}, {"att_emps", QVariant()}, {"show_earnings", true}});
        QTest::newRow("settings off at start") << with({{"att_on", "0"}, {"geo_on", false}}) << QVariantList{}
                                               << "150 metres" << "Asia/Riyadh" << 21
                                               << sent({{"att_on", false}, {"att_emps", QVariant()}, {"geo_on", false}});
    }
    void settingsForm()
    {
        QFETCH(QVariantMap, settings);
        QFETCH(QVariantList, edits);
        QFETCH(QString, radiusShown);
        QFETCH(QString, selectedZone);
        QFETCH(int, zoneCount);
        QFETCH(QVariantMap, body);
        // Deliberately not in order of id, so that the sorted list in the body cannot come from
        // the order of loading. 7 and 3 start ticked, one through the text "1" and one through
        // true. 12 and 20 start unticked, through false and 0.
        const QList<QVariantMap> employees{
            {{"id", 7}, {"name", "Sami"}, {"role", "cashier"}, {"pay_type", "hourly"}, {"att_enabled", "1"}},
            {{"id", 12}, {"name", "Cleaner"}, {"pay_type", "monthly"}, {"att_enabled", false}},
            {{"id", 3}, {"name", "Lina"}, {"role", "technician"}, {"att_enabled", true}},
            {{"id", 20}, {"name", "Driver"}, {"job", "Courier"}, {"att_enabled", 0}}};
        HrSettingsForm form;
        QList<HrEmployeeRecord> staff;
        for (const QVariantMap &e : employees)
            staff.append(HrEmployeeRecord::fromJson(e));
        // Everything a row changes comes after this, because setup() is what fills the form's
        // start values.
        form.setup(HrSettings::fromJson(settings), staff);
        // Takes the edits two at a time and in order, as a user would make them. Names other than
        // "toggle" and "all" are set as properties, the way QML does it. setProperty() returns
        // false for a name the class does not declare, so a misspelt row fails.
        for (qsizetype i = 0; i + 1 < edits.size(); i += 2) {
            const QString what = edits.at(i).toString();
            if (what == "toggle")
                form.toggle(edits.at(i + 1).toLongLong());
            else if (what == "all")
                form.selectAll();
            else
                QVERIFY(form.setProperty(what.toUtf8(), edits.at(i + 1)));
        }
        QCOMPARE(form.radiusText(), radiusShown);
        QCOMPARE(form.zones().size(), zoneCount);
        // Strung together like the chips above: a second marked zone would make the text longer
        // and fail the comparison.
        QString selected;
        for (const HrZone &z : form.zoneList())
            if (z.selected)
                selected += z.zone;
        QCOMPARE(selected, selectedZone);
        QCOMPARE(form.body(), body);
        // What Save sends is that body with the action.
        service.on("hr", TestReply::ok({{"settings", settings}, {"employees", QVariantList{}}}));
        // Created after the edits and before the save, so what it counts belongs to the save
        // alone.
        QSignalSpy saved(&form, &HrSettingsForm::saved);
        awaitTask(form.saveTask());
        QVariantMap expected = body;
        // In the body the flags are true and false, but they travel as 1 and 0. The loop rewrites
        // the expected map in place and leaves numbers and texts alone.
        for (auto it = expected.begin(); it != expected.end(); ++it)
            if (it.value().typeId() == QMetaType::Bool)
                it.value() = it.value().toBool() ? 1 : 0;
        expected.insert("action", "settings");
        QCOMPARE(service.last("hr").json(), expected);
        // Emitted once for a successful save. failedSaveKeepsTheForm() checks the opposite.
        QCOMPARE(saved.count(), 1);
        QCOMPARE(Toast::I().message(), hrViewsText("hr.saved"));
    }

    void peopleLinesAndSelectButton()
    {
        HrSettingsForm form;
        // Three people who differ in what is known of them: a login role with a pay type, neither
        // role nor job, and a job without a role.
        form.setup(HrSettings::fromJson({{"att_on", true}}),
                   QList<HrEmployeeRecord>{
                       HrEmployeeRecord::fromJson({{"id", 1}, {"name", "A"}, {"role", "cashier"}, {"pay_type", "hourly"},
                                                   {"att_enabled", true}}),
                       HrEmployeeRecord::fromJson({{"id", 2}, {"name", "B"}, {"att_enabled", true}}),
                       HrEmployeeRecord::fromJson({{"id", 3}, {"name", "C"}, {"job", "Courier"}, {"att_enabled", true}})});
        QStringList subs;
        for (const HrPerson &p : form.peopleList())
            subs.append(Bidi::plain(p.sub));
        // The role comes first, with the pay type behind it when there is one. Without a role the
        // job stands in, and with neither the line says that the person has no login.
        QCOMPARE(subs, (QStringList{"Cashier · Hourly", "No login", "Courier"}));
        QVERIFY(form.allSelected());
        // Ticked people out of all people, so it must follow toggle() at once: 3/3 becomes 2/3
        // below.
        QCOMPARE(form.whoLine(), QString("Who checks in?  3/3"));
        form.toggle(2);
        QVERIFY(!form.allSelected());
        QCOMPARE(form.whoLine(), QString("Who checks in?  2/3"));
    }

    void failedSaveKeepsTheForm()
    {
        service.on("hr", TestReply::refusal("server_error", 500));
        HrSettingsForm form;
        form.setup(HrSettings::fromJson({{"att_on", true}, {"geo_radius", 200}}), QList<HrEmployeeRecord>{});
        // Moved away from the loaded 200, so that finding 410 after the failure proves the edit
        // was kept and the form was not filled again.
        form.setRadius(410);
        QSignalSpy saved(&form, &HrSettingsForm::saved);
        awaitTask(form.saveTask());
        QCOMPARE(saved.count(), 0);
        QCOMPARE(Toast::I().kind(), QString("error"));
        QCOMPARE(form.radius(), 410.0);
        // The busy flag must come down after a failure as well, or the form would look as if it
        // were still saving.
        QVERIFY(!form.saving());
    }

    void positionFill_data()
    {
        // The replies of the location channel by method name, in the form FakeLocation reads them.
        QTest::addColumn<QVariantMap>("answers");
        QTest::addColumn<QString>("lat");
        QTest::addColumn<QString>("lng");
        QTest::addColumn<QString>("note");
        QTest::addColumn<QString>("toast");
        // Coordinates are written with seven decimals: 41.00823456789 rounds to 41.0082346, and
        // −8.5 is filled up to −8.5000000. The accuracy of 11.6 m is rounded to 12 m for the note.
        QTest::newRow("a fix") << QVariantMap{{"serviceEnabled", true}, {"checkPermission", "granted"},
                                              {"currentPosition", QVariantMap{{"lat", 41.00823456789}, {"lng", -8.5},
                                                                              {"accuracy", 11.6}, {"mocked", false}}}}
                               << "41.0082346" << "-8.5000000" << "Accuracy: 12 m" << "";
        // The channel throws when asked for the position. The fields keep their 1.5 and 2.5, no
        // note appears, and the toast carries the app's text instead of the exception's.
        QTest::newRow("no position source") << QVariantMap{{"serviceEnabled", true}, {"checkPermission", "granted"},
                                                           {"currentPosition", "!no position source"}}
                                            << "1.5" << "2.5" << "" << hrViewsText("hr.loc_unavailable");
        // Being switched off has a text of its own. The other two methods have no answer in this
        // row, since the first one already decides the outcome.
        QTest::newRow("location off") << QVariantMap{{"serviceEnabled", false}} << "1.5" << "2.5" << ""
                                      << hrViewsText("hr.loc_off");
    }
    void positionFill()
    {
        QFETCH(QVariantMap, answers);
        QFETCH(QString, lat);
        QFETCH(QString, lng);
        QFETCH(QString, note);
        QFETCH(QString, toast);
        // Stands before the form, so the channel is in place when hereTask() asks and is still
        // there when the form is destroyed.
        FakeLocation loc;
        loc.answers = answers;
        HrSettingsForm form;
        // The start position makes an untouched field recognisable. One coordinate is a number and
        // the other a text, and both are displayed alike.
        form.setup(HrSettings::fromJson({{"geo_lat", 1.5}, {"geo_lng", "2.5"}}), QList<HrEmployeeRecord>{});
        awaitTask(form.hereTask());
        QCOMPARE(form.lat(), lat);
        QCOMPARE(form.lng(), lng);
        QCOMPARE(form.accuracyNote(), note);
        // For a successful fix the expected message is empty, which works because init() resets
        // the toast before each row.
        QCOMPARE(Toast::I().message(), toast);
        QVERIFY(!form.locating());
        QCOMPARE(service.count("hr"), 0); // nothing is sent
    }
};

// Supplies main() with an application object, which the waiting checks need for their event loop.
// The moc file is included below it because the Q_OBJECT class is defined in this source file and
// not in a header.
QTEST_MAIN(TestHrViews)
#include "tst_hr_views.moc"
