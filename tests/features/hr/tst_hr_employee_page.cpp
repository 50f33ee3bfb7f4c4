// The employee page against the demo service, as a manager uses it: the statement with its
// sections, paying part of a salary with advances taken off, an advance, a cancelled payment,
// corrected days (worked with picked times, leave), the file of an existing employee and a new
// employee who becomes his own page; each change shows in the next load. Screenshots of the
// three tabs, the sheets and the pickers in English and Arabic.
#include "core/i18n/app_translations.h"
#include "core/session/scoped.h"
#include "core/session/session_service.h"
#include "core/utils/clock.h"
#include "core/widgets/motion.h"
#include "core/widgets/toast.h"
#include "features/hr/hr_api.h"
#include "features/hr/hr_employee.h"
#include "features/hr/hr_employee_controller.h"
#include "support/demo_data.h"
#include "support/demo_home.h"
#include "support/demo_repairs.h"
#include "support/screen_fixture.h"
#include "support/shown_items.h"
#include "support/warning_log.h"

#include <QQuickItem>
#include <QTest>

#include <memory>

using ShownItems::shownIn;

class TestHrEmployeePage : public QObject
{
    Q_OBJECT

    ScreenFixture fx;
    TestService &service = fx.service;
    std::unique_ptr<QmlHarness> h;

    QQuickItem *item(const QString &name) const { return shownIn(h->root(), name); }
    QString text(const QString &name) const
    {
        QQuickItem *i = item(name);
        return i ? i->property("text").toString() : QString();
    }
    HrEmployeeController *page() const
    {
        QQuickItem *p = item("hrEmployeePage");
        return p ? p->property("controller").value<HrEmployeeController *>() : nullptr;
    }
    QString month() const { return DemoRepairs::today().toString("yyyy-MM"); }

    void open(const QString &language, const QByteArray &props, QSize size = {1000, 2400})
    {
        h = ScreenFixture::open(ScreenFixture::host("HrEmployeePage", props, ScreenFixture::Sheets | ScreenFixture::Toasts),
                                size, language);
        QVERIFY(h);
        QTRY_VERIFY(page());
    }

    // Clicks an item that lies inside the window (false when it is missing or off screen).
    bool tap(QQuickItem *target)
    {
        if (!target)
            return false;
        const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
        if (!QRectF(QPointF(0, 0), QSizeF(h->view().size())).contains(centre)) {
            qWarning() << "off screen:" << target->objectName() << centre;
            return false;
        }
        return h->clickItem(target);
    }

    // Types into a field: focus it, select what it holds, type over it.
    void typeInto(const QString &name, const QString &typed)
    {
        QQuickItem *field = item(name);
        QVERIFY2(field, qPrintable(name));
        QQuickItem *editor = field->property("editor").value<QQuickItem *>();
        QVERIFY(editor);
        editor->forceActiveFocus();
        QMetaObject::invokeMethod(editor, "selectAll");
        h->typeText(typed);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(fx.start());
        Motion::I().setEnabled(false);
        WarningLog::install();
    }

    void cleanupTestCase()
    {
        Clock::reset();
        DemoRepairs::setNow(QDateTime());
        WarningLog::uninstall();
    }

    void init()
    {
        fx.reset();
        // A day late in a month that began on a working day.
        DemoRepairs::setNow(QDateTime(QDate(2025, 3, 14), QTime(10, 0)));
        Clock::setFixed(DemoRepairs::now());
        DemoData::install(service, 10);
        DemoHome::reset(false);
        Scoped::clear();
        SessionService::I().resetForTests();
        HrState::I().setAttendanceOn(true);
        QVariantMap p = ScreenFixture::profile("admin");
        p.insert("token", "demo-token:1");
        ScreenFixture::signIn(p);
        Toast::I().reset();
        WarningLog::clear();
    }

    void cleanup()
    {
        h.reset();
        Scoped::clear();
        QVERIFY2(WarningLog::warnings().isEmpty(), qPrintable(WarningLog::warnings().join('\n')));
    }

    void languages_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("en") << "en";
        QTest::newRow("ar") << "ar";
    }

    void paysGivesAndCancels_data() { languages_data(); }
    void paysGivesAndCancels()
    {
        QFETCH(QString, language);
        // Tarek: 150 in open advances, one payment already.
        open(language, "employeeId: 12; month: \"" + month().toUtf8() + "\"");
        QTRY_VERIFY(item("hrPayTab"));
        QVERIFY(h->settle());
        QCOMPARE(page()->tab(), QString("pay"));
        QCOMPARE(page()->title(), QString("Tarek Demo Technician"));
        QVERIFY(item("hrAdvOpenNote"));
        QCOMPARE(h->allVisible("hrPayment").size(), 1);
        h->grab("hr-employee-pay-" + language);
        const double owed = page()->remaining();
        QVERIFY(owed > 150);

        // Pay: the deduct field keeps the cash in step; pay 100 now with 150 taken off.
        QVERIFY(tap(item("hrPay")));
        QTRY_VERIFY(item("hrPaySheet"));
        QVERIFY(h->settle());
        QCOMPARE(text("hrPayDeduct"), QString("150"));
        h->grab("hr-employee-pay-sheet-" + language);
        typeInto("hrPayDeduct", "50");
        QCOMPARE(text("hrPayCash"), HrEmployee::cashFor(owed, "50"));
        typeInto("hrPayDeduct", "150");
        typeInto("hrPayCash", "100");
        QVERIFY(tap(item("hrMethod_transfer")));
        QVERIFY(tap(item("hrPayConfirm")));
        QTRY_VERIFY(!item("hrPaySheet"));
        QCOMPARE(Toast::I().kind(), QString("success"));
        QTRY_COMPARE(h->allVisible("hrPayment").size(), 2);
        QCOMPARE(page()->advancesOpen(), 0.0);
        QVERIFY(!item("hrAdvOpenNote"));
        QCOMPARE(page()->remaining(), owed - 250);

        // An overpayment is refused with the service's text; the sheet stays.
        QVERIFY(h->settle());
        QVERIFY(tap(item("hrPay")));
        QTRY_VERIFY(item("hrPaySheet"));
        QVERIFY(h->settle());
        QVERIFY(!item("hrPayDeduct")); // no open advances
        typeInto("hrPayCash", "999999");
        QVERIFY(tap(item("hrPayConfirm")));
        QTRY_COMPARE(Toast::I().kind(), QString("error"));
        QVERIFY(item("hrPaySheet"));
        QTest::keyClick(&h->view(), Qt::Key_Escape);
        QTRY_VERIFY(!item("hrPaySheet"));

        // An advance: the amount field has the focus.
        QVERIFY(tap(item("hrAdvance")));
        QTRY_VERIFY(item("hrAdvanceSheet"));
        QVERIFY(h->settle());
        QTRY_VERIFY(item("hrAdvanceAmount")->property("focused").toBool());
        h->typeText("40,5");
        h->grab("hr-employee-advance-sheet-" + language);
        QTest::keyClick(&h->view(), Qt::Key_Return); // Enter in the field sends, as the button does
        QTRY_VERIFY(!item("hrAdvanceSheet"));
        QTRY_COMPARE(page()->advancesOpen(), 40.5);
        QTRY_VERIFY(item("hrAdvances"));

        // Cancel the new payment: its advances open again.
        const QList<QQuickItem *> undo = h->allVisible("hrUndoPay");
        QCOMPARE(undo.size(), 2);
        QVERIFY(tap(undo.last()));
        QTRY_VERIFY(item("confirmOk"));
        QVERIFY(h->settle());
        h->grab("hr-employee-undo-" + language);
        QVERIFY(tap(item("confirmOk")));
        QTRY_COMPARE(h->allVisible("hrPayment").size(), 1);
        QTRY_COMPARE(page()->advancesOpen(), 190.5);
    }

    void correctsDays_data() { languages_data(); }
    void correctsDays()
    {
        QFETCH(QString, language);
        open(language, "employeeId: 13; tab: \"att\"; month: \"" + month().toUtf8() + "\"");
        QTRY_VERIFY(item("hrAttTab"));
        QTRY_VERIFY(!h->allVisible("hrDay").isEmpty());
        QVERIFY(h->settle());
        h->grab("hr-employee-att-" + language);
        const int requests = service.count("hr");
        // The profile tab and back load nothing.
        page()->setTab("profile");
        QTRY_VERIFY(item("hrProfileForm"));
        page()->setTab("att");
        QCOMPARE(service.count("hr"), requests);

        // The first day of the month (every demo month has one before today) as worked.
        const QList<QQuickItem *> days = h->allVisible("hrDay");
        QVERIFY(tap(days.last()));
        QTRY_VERIFY(item("hrDaySheet"));
        QVERIFY(h->settle());
        QVERIFY(tap(item("hrDayType_work")));
        QTRY_VERIFY(item("hrDayInPick"));
        typeInto("hrDayIn", "8:5");
        QVERIFY(tap(item("hrDayInPick")));
        QTRY_VERIFY(item("timePickerDialog"));
        QCOMPARE(text("hourValue"), QString("08"));
        QCOMPARE(text("minuteValue"), QString("05"));
        QVERIFY(h->settle());
        h->grab("hr-employee-time-picker-" + language);
        QVERIFY(tap(item("hourUp")));
        QVERIFY(tap(item("timeOk")));
        QTRY_VERIFY(!item("timePickerDialog"));
        QTRY_COMPARE(text("hrDayIn"), QString("09:05"));
        typeInto("hrDayOut", "17:30");
        h->grab("hr-employee-day-sheet-" + language);
        QVERIFY(tap(item("hrDaySave")));
        QTRY_VERIFY(!item("hrDaySheet"));
        QTRY_COMPARE(service.last("hr").method, QString("GET")); // the page reloads after the save
        QVariantMap sent;
        for (const RecordedRequest &r : service.requestsTo("hr"))
            if (r.method == "POST")
                sent = r.json();
        QCOMPARE(sent.value("in").toString(), QString("09:05"));
        QCOMPARE(sent.value("out").toString(), QString("17:30"));
        const QString first = QDate(DemoRepairs::today().year(), DemoRepairs::today().month(), 1).toString("yyyy-MM-dd");
        QCOMPARE(sent.value("date").toString(), first);
        const auto dayOf = [&](const QString &date) {
            for (const HrDay &d : page()->statement().days)
                if (d.date == date)
                    return d;
            return HrDay();
        };
        QTRY_COMPARE(dayOf(first).in, QString("09:05"));
        QCOMPARE(dayOf(first).edited, true);
    }

    void employeeFiles_data() { languages_data(); }
    void employeeFiles()
    {
        QFETCH(QString, language);
        // A new employee: the form alone, nothing loaded; saved, he becomes his own page.
        open(language, "employeeId: 0; tab: \"pay\"; month: \"" + month().toUtf8() + "\"");
        QTRY_VERIFY(item("hrProfileForm"));
        QVERIFY(!item("hrEmployeeTabs"));
        QCOMPARE(service.count("hr"), 0);
        QVERIFY(tap(item("hrFSave")));
        QTRY_COMPARE(Toast::I().message(), AppTranslations::I().tr("hr.name_required"));
        typeInto("hrFName", "Samir Nouri");
        typeInto("hrFPayAmount", "1200");
        QVERIFY(tap(item("hrFHiredPick")));
        QTRY_VERIFY(item("dayPickerDialog"));
        QVERIFY(h->settle());
        h->grab("hr-employee-date-picker-" + language);
        QVERIFY(tap(item("dayOk")));
        QTRY_VERIFY(!item("dayPickerDialog"));
        QTRY_COMPARE(text("hrFHired"), DemoRepairs::today().toString("yyyy-MM-dd"));
        QVERIFY(h->settle());
        h->grab("hr-employee-new-" + language);
        QVERIFY(tap(item("hrFSave")));
        QTRY_COMPARE(page()->tab(), QString("pay"));
        QVERIFY(page()->employeeId() > 16);
        QTRY_COMPARE(page()->title(), QString("Samir Nouri"));
        QTRY_VERIFY(item("hrPayTab"));
        QCOMPARE(page()->monthKey(), month());

        // His file: switch to hourly with attendance off shows the warning; save it.
        page()->setTab("profile");
        QTRY_VERIFY(item("hrProfileForm"));
        QCOMPARE(text("hrFPayAmount"), QString("1200"));
        QVERIFY(tap(item("hrFPayType_hourly")));
        QVERIFY(tap(item("hrFAttOnTrack")));
        QTRY_VERIFY(item("hrFHourlyWarn"));
        QVERIFY(h->settle());
        h->grab("hr-employee-profile-" + language);
        QVERIFY(tap(item("hrFSave")));
        QTRY_COMPARE(Toast::I().kind(), QString("success"));
        QTRY_COMPARE(page()->employee().payTypeText(), QString("hourly"));
        QCOMPARE(page()->employee().attEnabled, false);
    }
};

QTEST_MAIN(TestHrEmployeePage)
#include "tst_hr_employee_page.moc"
