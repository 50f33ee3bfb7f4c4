// The staff pages in the shell's navigator against the demo service: the owner opens the
// staff admin page from the dashboard's card, checks staff in on today's board, steps
// through payroll months, opens an employee from a row, and saves the attendance rules
// (attendance off moves the page to payroll and drops "today"); the technician reads his own
// month with and without earnings and is refused the manager's actions. Screenshots in
// English and Arabic.
#include "core/api/api_exception.h"
#include "core/data/data_sync.h"
#include "core/i18n/app_translations.h"
#include "core/nav/app_nav.h"
#include "core/session/scoped.h"
#include "core/session/session_service.h"
#include "core/utils/clock.h"
#include "core/widgets/motion.h"
#include "core/widgets/toast.h"
#include "features/hr/hr_api.h"
#include "features/hr/hr_page_controller.h"
#include "features/hr/hr_settings_form.h"
#include "support/await.h"
#include "support/demo_data.h"
#include "support/demo_home.h"
#include "support/demo_hr.h"
#include "support/demo_repairs.h"
#include "support/screen_fixture.h"
#include "support/shell_host.h"
#include "support/shown_items.h"
#include "support/warning_log.h"

#include <QJsonDocument>
#include <QQuickItem>
#include <QTest>

#include <functional>
#include <memory>

using ShownItems::shown;
using ShownItems::shownIn;

class TestHrPages : public QObject
{
    Q_OBJECT

    ScreenFixture fx;
    TestService &service = fx.service;
    std::unique_ptr<QmlHarness> h;

    QQuickItem *item(const QString &name) const { return shownIn(h->root(), name); }

    int countShown(const QString &name) const
    {
        int n = 0;
        std::function<void(QQuickItem *)> walk = [&](QQuickItem *scope) {
            for (QQuickItem *c : scope->childItems()) {
                if (c->objectName() == name && shown(c))
                    ++n;
                walk(c);
            }
        };
        walk(h->root());
        return n;
    }

    QString text(const QString &name) const
    {
        QQuickItem *i = item(name);
        return i ? i->property("text").toString() : QString();
    }

    void signIn(const QString &token, qint64 userId, const QString &role)
    {
        QVariantMap p = ScreenFixture::profile(role);
        p.insert("token", token);
        p.insert("user", QVariantMap{{"id", userId}, {"name", "Demo"}, {"role", role}});
        ScreenFixture::signIn(p);
    }

    void openShell(const QString &language, QSize size = {1300, 1000})
    {
        AppTranslations::I().setLanguage(language);
        h = std::make_unique<QmlHarness>(size);
        QVERIFY2(h->loadInline(shellHostQml(true)), qPrintable(h->errors()));
        QTRY_VERIFY(AppNav::shellMounted());
    }

    HrPageController *page() const
    {
        QQuickItem *p = item("hrPage");
        return p ? p->property("controller").value<HrPageController *>() : nullptr;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(fx.start());
        DataSync::I().setDebounceMs(30);
        Motion::I().setEnabled(false);
        WarningLog::install();
    }

    void cleanupTestCase()
    {
        Clock::reset();
        WarningLog::uninstall();
    }

    void init()
    {
        fx.reset();
        // The pages' months follow the app's clock; the demo's days follow its own "now".
        Clock::setFixed(DemoRepairs::now());
        DemoData::install(service, 10);
        DemoHome::reset(false);
        Scoped::clear();
        SessionService::I().resetForTests();
        HrState::I().setAttendanceOn(true);
        signIn("demo-token:1", 1, "admin");
        Toast::I().reset();
        WarningLog::clear();
    }

    void cleanup()
    {
        h.reset();
        Scoped::clear();
        NavState::I().resetForTests();
        QVERIFY2(WarningLog::warnings().isEmpty(), qPrintable(WarningLog::warnings().join('\n')));
    }

    void ownerRunsTheStaffPage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("en") << "en";
        QTest::newRow("ar") << "ar";
    }
    void ownerRunsTheStaffPage()
    {
        QFETCH(QString, language);
        openShell(language);
        // From the dashboard's punch card to the staff admin page.
        QTRY_VERIFY(item("attendanceOpen"));
        QVERIFY(h->clickItem(item("attendanceOpen")));
        QTRY_COMPARE(NavState::I().shellCurrent(), QString("/employees/hr"));
        QTRY_VERIFY(item("hrBoard"));
        QVERIFY(h->settle());
        QCOMPARE(countShown("hrBoardRow"), 5);
        QCOMPARE(countShown("hrNoAttendanceRow"), 1);
        QCOMPARE(text("hrFigure_0"), QString("2")); // at work now
        h->grab("hr-board-" + language);

        // Check Lina in for her.
        QVERIFY(h->clickItem(item("hrPunch_14")));
        QTRY_COMPARE(Toast::I().kind(), QString("success"));
        QTRY_COMPARE(text("hrFigure_0"), QString("3"));

        // Payroll: step a month back and forth, open an employee of that month.
        QVERIFY(h->clickItem(item("hrChip_payroll")));
        QTRY_VERIFY(item("hrPayroll"));
        QTRY_COMPARE(countShown("hrPayrollRow"), 6);
        QVERIFY(!item("hrBoard"));
        const QString thisMonth = text("hrMonthKey");
        QVERIFY(h->clickItem(item("hrMonthPrev")));
        QTRY_VERIFY(text("hrMonthKey") != thisMonth);
        QTRY_COMPARE(service.last("hr").query.value("month").toString(), text("hrMonthKey"));
        const QString earlier = text("hrMonthKey");
        // The rows shown are that month's once its answer is in.
        QTRY_COMPARE(page()->payrollRowList().value(0).month, earlier);
        QVERIFY(h->settle());
        h->grab("hr-payroll-" + language);
        QVERIFY(h->clickItem(item("hrPayrollRow")));
        QTRY_COMPARE(NavState::I().shellCurrent(), QString("/employees/hr/employee"));
        // The entry carries the employee and the month of the payroll shown.
        const QByteArray entry = QJsonDocument::fromVariant(NavState::I().entries("shell").last()).toJson(QJsonDocument::Compact);
        QVERIFY2(entry.contains("11") && entry.contains(earlier.toUtf8()), entry.constData());
        service.requests.clear();
        NavState::I().back();
        QTRY_COMPARE(NavState::I().shellCurrent(), QString("/employees/hr"));
        QTRY_VERIFY(service.count("hr") >= 1); // reloaded on return
        QCOMPARE(service.last("hr").query.value("month").toString(), earlier);

        // The attendance rules: switch attendance off and save.
        QVERIFY(h->clickItem(item("hrChip_settings")));
        QTRY_VERIFY(item("hrSettingsForm"));
        QVERIFY(item("hrUseHere"));
        QVERIFY(h->settle());
        h->grab("hr-settings-" + language);
        QVERIFY(h->clickItem(item("hrSetAttOn")));
        QTRY_VERIFY(!item("hrUseHere"));
        QVERIFY(h->clickItem(item("hrSettingsSave")));
        QTRY_VERIFY(!hrAttendanceOn());
        QTRY_VERIFY(!item("hrChip_today"));
        QCOMPARE(page()->tab(), QString("settings")); // a save keeps the tab
        QCOMPARE(service.last("hr").json().value("att_on").toInt(), 0);
        QVERIFY(!service.last("hr").json().contains("att_emps"));
        // The next board answer moves the page to payroll.
        page()->setTab("today");
        QTRY_COMPARE(page()->tab(), QString("payroll"));
        QTRY_VERIFY(item("hrPayroll"));
        QVERIFY(!item("hrChip_today"));
    }

    void positionTextWithoutASource()
    {
        openShell("en");
        AppNav::section("/employees/hr", QVariantMap{{"tab", "settings"}});
        QTRY_VERIFY(item("hrUseHere"));
        QVERIFY(h->clickItem(item("hrUseHere")));
        // No location channel on this computer: the location text in an error toast.
        QTRY_COMPARE(Toast::I().message(), AppTranslations::I().tr("hr.loc_unavailable"));
        QCOMPARE(Toast::I().kind(), QString("error"));
    }

    void technicianReadsHisMonth_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("earnings");
        QTest::newRow("en with earnings") << "en" << true;
        QTest::newRow("ar with earnings") << "ar" << true;
        QTest::newRow("en without earnings") << "en" << false;
    }
    void technicianReadsHisMonth()
    {
        QFETCH(QString, language);
        QFETCH(bool, earnings);
        signIn("demo-tech:3", 3, "technician");
        DemoHr::setShowEarnings(earnings);
        openShell(language, {1000, 1400});
        AppNav::section("/employees/hr/me");
        QTRY_VERIFY(item("myAttendancePage"));
        QTRY_VERIFY(item("hrTotals"));
        QTRY_VERIFY(item("attendanceCard"));
        QCOMPARE(bool(item("hrLines")), earnings);
        QTRY_VERIFY(countShown("hrDay") > 0);
        QVERIFY(!item("hrMonthNext") || !item("hrMonthNext")->property("action").isValid()
                || item("hrMonthNext")->property("opacity").toDouble() < 1);
        QVERIFY(h->settle());
        h->grab(QStringLiteral("hr-my-%1%2").arg(language, earnings ? "" : "-no-earnings"));
        // Stepping back loads that month.
        const QString month = text("hrMonthKey");
        QVERIFY(h->clickItem(item("hrMonthPrev")));
        QTRY_VERIFY(text("hrMonthKey") != month);
        QTRY_COMPARE(service.last("hr").query.value("month").toString(), text("hrMonthKey"));
    }

    void technicianIsRefusedTheManagersActions_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("action");
        QTest::newRow("board") << "GET" << "board";
        QTest::newRow("payroll") << "GET" << "payroll";
        QTest::newRow("settings") << "GET" << "settings";
        QTest::newRow("save settings") << "POST" << "settings";
        QTest::newRow("punch for") << "POST" << "punch_for";
    }
    void technicianIsRefusedTheManagersActions()
    {
        QFETCH(QString, method);
        QFETCH(QString, action);
        signIn("demo-tech:3", 3, "technician");
        const ApiException e = method == "GET" ? awaitThrows<ApiException>(HrApi::get(action))
                                               : awaitThrows<ApiException>(HrApi::post(action, {{"emp_id", 14}}));
        QCOMPARE(e.status.value_or(0), 403);
    }
};

QTEST_MAIN(TestHrPages)
#include "tst_hr_pages.moc"
