// Sheets and dialogs awaited from C++: scripted flows, dismissal, the confirm dialog and the
// shell marker.
#include "core/i18n/app_translations.h"
#include "core/nav/app_nav.h"
#include "core/theme/theme_service.h"
#include "core/widgets/sheet_host.h"
#include "core/widgets/section_scope.h"
#include "kit_testing.h"
#include "support/await.h"
#include "support/qml_harness.h"
#include "support/screen_fixture.h"
#include "support/test_env.h"
#include "support/warning_log.h"

#include <QTest>

#include <memory>
#include <vector>

using namespace KitTesting;

namespace {
// A two-step flow as a controller would write it: pick a status, then confirm when it is
// "cancelled"; a dismissal anywhere stops the flow.
QCoro::Task<QString> statusFlow()
{
    // The flow takes its answers from SheetHost alone, so the same code runs on scripted answers
    // or on real sheets.
    const QString sheet = QStringLiteral("SearchPickerSheet");
    const QVariantMap args{{QStringLiteral("title"), QStringLiteral("Status")}};
    // An invalid QVariant is how a dismissed sheet reports itself, which keeps it apart from a
    // valid but empty choice.
    const QVariant picked = co_await SheetHost::I().showSheet(sheet, args);
    if (!picked.isValid())
        co_return QStringLiteral("stopped at the picker");
    const QString status = picked.toString();
    if (status != QLatin1String("cancelled"))
        co_return status;
    const QString title = QStringLiteral("Cancel the repair?");
    // confirm() already turns a dismissal into false, so no separate check is needed: "cancelled"
    // followed by a dismissal gives "kept".
    const bool sure = co_await SheetHost::I().confirm(title, true);
    co_return sure ? status : QStringLiteral("kept");
}
} // namespace

// Some tests script the answers and need no window; the others load a SheetLayer and answer with
// mouse and keys. SheetHost is shared by all of them, so cleanup() has to detach it after each
// test.
class TestSheets : public QObject
{
    Q_OBJECT

    std::unique_ptr<QmlHarness> m_h;
    // Tasks that were started and not awaited. They stay here until cleanup() hands them to
    // ScreenFixture::finish().
    std::vector<QCoro::Task<void>> m_running;

    void loadLayer()
    {
        // SheetLayer comes last in the scene, so it is stacked above the page. The page counts its
        // taps and has a single Tab stop, "pageField", which lets tests see when input reaches it.
        m_h = std::make_unique<QmlHarness>(QSize(1000, 700));
        QVERIFY2(m_h->loadInline(R"(
            import QtQuick
            import Morvelta
            Rectangle {
                color: "#F5F6F1"
                Rectangle { objectName: "page"; anchors.fill: parent; anchors.margins: 40; color: "white"
                    property int taps: 0
                    MouseArea { anchors.fill: parent; onClicked: parent.taps++ }
                    TextInput { objectName: "pageField"; width: 200; height: 30; activeFocusOnTab: true } }
                SheetLayer {}
            })"),
                 qPrintable(m_h->errors()));
    }
    // Starts a sheet without waiting for it. Awaiting here would block the test before it could
    // click anything, so the result is delivered through the shared Outcome: `done` turns true and
    // `value` holds the answer.
    std::shared_ptr<Outcome> start(QCoro::Task<QVariant> task)
    {
        auto out = std::make_shared<Outcome>();
        m_running.push_back(capture(std::move(task), out));
        return out;
    }
    // The same for confirm(), whose answer is a bool. A dismissal therefore arrives as a valid
    // QVariant(false), where a dismissed sheet leaves the value invalid.
    std::shared_ptr<Outcome> startConfirm(QCoro::Task<bool> task)
    {
        auto out = std::make_shared<Outcome>();
        m_running.push_back(capture(std::move(task), out));
        return out;
    }
    // Tests also take a null result as the sign that a sheet or dialog has left the screen.
    QQuickItem *findItem(const QString &name) const { return findVisible(m_h->root(), name); }

private slots:
    void initTestCase()
    {
        TestEnv::init();
        ThemeService::registerFonts();
        // confirmDialog() compares button labels such as "Delete" and "OK", so the language is
        // fixed to English.
        AppTranslations::I().setLanguage(QStringLiteral("en"));
    }
    void cleanup()
    {
        // The host outlives each window, so it lets go of the presenter before the harness is
        // destroyed. Unfinished tasks come last; twoSheetsCloseIndependently(), for example, ends
        // with its first dialog still unanswered.
        SheetHost::I().setPresenter(nullptr);
        m_h.reset();
        ScreenFixture::finish(m_running);
    }

    void scriptedFlow_data()
    {
        // Each answer serves one request, in order, and an invalid QVariant stands for a
        // dismissal. "asked" holds the names of the requests the flow should make, so a question
        // too many fails as well.
        QTest::addColumn<QVariantList>("answers");
        QTest::addColumn<QString>("result");
        QTest::addColumn<QStringList>("asked");
        QTest::newRow("plain status") << QVariantList{"ready"} << "ready" << QStringList{"SearchPickerSheet"};
        QTest::newRow("picker dismissed") << QVariantList{QVariant()} << "stopped at the picker"
                                          << QStringList{"SearchPickerSheet"};
        // The picker takes "cancelled", which leads to the question; the question takes true, and
        // the flow returns the status "cancelled".
        QTest::newRow("cancel confirmed") << QVariantList{"cancelled", true} << "cancelled"
                                          << QStringList{"SearchPickerSheet", "ConfirmDialog"};
        QTest::newRow("confirm dismissed") << QVariantList{"cancelled", QVariant()} << "kept"
                                           << QStringList{"SearchPickerSheet", "ConfirmDialog"};
        // Only a real true confirms.
        QTest::newRow("confirm answered with text") << QVariantList{"cancelled", "yes"} << "kept"
                                                    << QStringList{"SearchPickerSheet", "ConfirmDialog"};
    }
    void scriptedFlow()
    {
        QFETCH(QVariantList, answers);
        QFETCH(QString, result);
        QFETCH(QStringList, asked);
        // The answers have to be in place before statusFlow() runs, since a request without one
        // would look for a real layer.
        SheetHost::I().setScriptedAnswers(answers);
        QCOMPARE(awaitTask(statusFlow(), 2000), result);
        QStringList names;
        for (const SheetRequest &r : SheetHost::I().scriptedRequests())
            names.append(r.name);
        QCOMPARE(names, asked);
        // Scripted requests are recorded but open nothing, so no sheet is left to close.
        QCOMPARE(SheetHost::I().openCount(), 0);
        const auto requests = SheetHost::I().scriptedRequests();
        QCOMPARE(requests.first().kind, QString("sheet"));
        QCOMPARE(requests.first().args.value("title").toString(), QString("Status"));
        // The flow passes just the name "SearchPickerSheet"; the host turns it into the address of
        // the QML file.
        QVERIFY(requests.first().source.toString().endsWith("core/widgets/SearchPickerSheet.qml"));
        // A flow that ends at the picker makes one request, so the second is looked at only when
        // it exists.
        if (requests.size() > 1) {
            QCOMPARE(requests.at(1).kind, QString("dialog"));
            QCOMPARE(requests.at(1).args.value("danger").toBool(), true);
        }
    }

    void withoutLayerCompletesWithNothing()
    {
        // No layer is loaded in this test. The expected warning has to be announced before the
        // call that causes it, and Qt Test fails the test if it does not come.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^cannot show ConfirmDialog"));
        // With nowhere to show the question, confirm() completes with false. Otherwise a
        // controller waiting for the answer would hang for good.
        QCOMPARE(awaitTask(SheetHost::I().confirm(QStringLiteral("Sure?")), 2000), false);
        QCOMPARE(SheetHost::I().openCount(), 0);
    }

    void dismissedSheetGivesNothing()
    {
        loadLayer();
        QVariantList options;
        for (int i = 1; i <= 3; ++i)
            options.append(QVariantMap{{"value", i}, {"label", QStringLiteral("Option %1").arg(i)}});
        const QVariantMap args{{"options", options}, {"title", "Pick"}};
        auto out = start(SheetHost::I().showSheet(QStringLiteral("SearchPickerSheet"), args));
        QTRY_VERIFY(findItem("sheetPanel"));
        // The click waits until the sheet is fully revealed, so it does not land in the middle of
        // the opening movement.
        QTRY_COMPARE(findItem("sheetFrame")->property("reveal").toDouble(), 1.0);
        m_h->grab(QStringLiteral("sheet_open"));

        // A tap on the dimmed area above the sheet dismisses it; the page below gets nothing.
        QTest::mouseClick(&m_h->view(), Qt::LeftButton, Qt::NoModifier, QPoint(500, 20));
        QTRY_VERIFY(out->done);
        // "Nothing chosen" has to be an invalid value; a 0 or an empty text could be taken for a
        // real option.
        QVERIFY(!out->value.isValid());
        QCOMPARE(m_h->find("page")->property("taps").toInt(), 0);
        // The answer may be delivered while the frame is still leaving, so its removal is waited
        // for separately.
        QTRY_VERIFY(!findItem("sheetFrame"));
        QCOMPARE(SheetHost::I().openCount(), 0);
    }

    void sheetClosedWithAValueGivesIt()
    {
        loadLayer();
        const QVariantList options{QVariantMap{{"value", 7}, {"label", "Seven"}},
                                   QVariantMap{{"value", 8}, {"label", "Eight"}}};
        const QVariantMap args{{"options", options}, {"title", "Pick"}};
        auto out = start(SheetHost::I().showSheet(QStringLiteral("SearchPickerSheet"), args));
        // Names count from 0, so "pickerOption_1" is the second option. The result is that
        // option's value, 8, and neither its index nor its label.
        QTRY_VERIFY(findItem("pickerOption_1"));
        QVERIFY(m_h->settle());
        QVERIFY(m_h->clickItem(findItem("pickerOption_1")));
        QTRY_VERIFY(out->done);
        QCOMPARE(out->value.toInt(), 8);
    }

    void escapeDismisses()
    {
        loadLayer();
        auto out = startConfirm(SheetHost::I().confirm(QStringLiteral("Leave?")));
        QTRY_VERIFY(findItem("confirmDialog"));
        QTest::keyClick(&m_h->view(), Qt::Key_Escape);
        QTRY_VERIFY(out->done);
        // Escape on a question is a plain "no": the value is a valid false, so callers need not
        // handle a third state.
        QCOMPARE(out->value, QVariant(false));
    }

    void tabStaysInTheTopSheet_data()
    {
        QTest::addColumn<bool>("dialog");
        QTest::newRow("dialog") << true;
        QTest::newRow("sheet") << false;
    }
    // Tab and Shift+Tab go round the open sheet or dialog, never to the page under it; once
    // it is closed the keys reach the page again.
    void tabStaysInTheTopSheet()
    {
        QFETCH(bool, dialog);
        loadLayer();
        std::shared_ptr<Outcome> out;
        if (dialog) {
            out = startConfirm(SheetHost::I().confirm(QStringLiteral("Leave?")));
        } else {
            const QVariantList options{QVariantMap{{"value", 1}, {"label", "One"}},
                                       QVariantMap{{"value", 2}, {"label", "Two"}}};
            out = start(SheetHost::I().showSheet(QStringLiteral("SearchPickerSheet"),
                                                 QVariantMap{{"options", options}, {"title", "Pick"}}));
        }
        const QString frameName = dialog ? "dialogFrame" : "sheetFrame";
        QTRY_VERIFY(findItem(frameName));
        QVERIFY(m_h->settle());
        QQuickItem *frame = findItem(frameName);
        // Collects the items that had focus, to prove later that Tab really moved.
        QSet<QQuickItem *> visited;
        // Both directions are tried, because focus could be held at the last stop and still slip
        // out backwards past the first.
        for (const auto &[key, modifier] : {std::pair{Qt::Key_Tab, Qt::NoModifier}, std::pair{Qt::Key_Backtab, Qt::ShiftModifier}}) {
            for (int i = 0; i < 7; ++i) {
                QTest::keyClick(&m_h->view(), key, modifier);
                QQuickItem *now = m_h->view().activeFocusItem();
                // The frame itself may hold the focus. It is tested apart because isAncestorOf()
                // does not count an item as its own ancestor.
                QVERIFY2(now && (now == frame || frame->isAncestorOf(now)),
                         qPrintable(QStringLiteral("focus left the sheet for %1").arg(now ? now->objectName() : "nothing")));
                visited.insert(now);
            }
        }
        // Focus that stayed on one item for all fourteen presses would pass the check above, so at
        // least two different stops are required.
        QVERIFY2(visited.size() >= 2, "Tab moves between the sheet's own stops");

        if (dialog) {
            QTest::keyClick(&m_h->view(), Qt::Key_Escape);
        } else {
            // The options are stops too: Enter picks the focused one.
            QQuickItem *second = findItem("pickerOption_1");
            // Tabs until focus is inside the second option, six presses at most, so a broken order
            // fails at the next check instead of looping without end.
            for (int i = 0; i < 6 && !second->isAncestorOf(m_h->view().activeFocusItem()); ++i)
                QTest::keyClick(&m_h->view(), Qt::Key_Tab);
            QVERIFY(second->isAncestorOf(m_h->view().activeFocusItem()));
            QTest::keyClick(&m_h->view(), Qt::Key_Return);
        }
        QTRY_VERIFY(out->done);
        // The dialog was dismissed with Escape and gives false. In the sheet, Enter picked the
        // option at index 1, whose value is 2.
        QCOMPARE(out->value, dialog ? QVariant(false) : QVariant(2));
        QTRY_VERIFY(!findItem(frameName));
        // The page has one Tab stop, so the next Tab has to land on it. If the closed sheet still
        // held the keys, focus would not get there.
        QTest::keyClick(&m_h->view(), Qt::Key_Tab);
        QTRY_COMPARE(m_h->view().activeFocusItem(), m_h->find("pageField"));
    }

    void keysGoBackToTheOpener_data()
    {
        QTest::addColumn<bool>("dialog");
        QTest::addColumn<bool>("hideOpener");
        QTest::addColumn<QString>("after");
        QTest::newRow("dialog") << true << false << "opener";
        QTest::newRow("sheet") << false << false << "opener";
        // The button that opened it went away with what the sheet did (a device sold).
        QTest::newRow("opener hidden") << true << true << "page";
    }
    // Once the sheet or dialog is closed the keys are where they were before it opened (the
    // next Tab goes on from there, not from the window's top), or on the page when that is gone.
    void keysGoBackToTheOpener()
    {
        QFETCH(bool, dialog);
        QFETCH(bool, hideOpener);
        QFETCH(QString, after);
        // Four stops in a row: "top", "first", "opener", "last". The opener sits in the middle, so
        // the next Tab tells a true return, which leads to "last", from a fresh start at "top".
        m_h = std::make_unique<QmlHarness>(QSize(1000, 700));
        QVERIFY2(m_h->loadInline(R"(
            import QtQuick
            import Morvelta
            Item {
                id: root
                FocusGuide { root: root }
                Rectangle { objectName: "top"; width: 40; height: 30; activeFocusOnTab: true }
                Item { objectName: "page"; y: 40; width: 1000; height: 600
                    property Item openFocus: null
                    Rectangle { objectName: "first"; width: 40; height: 30; activeFocusOnTab: true }
                    Rectangle { objectName: "opener"; x: 50; width: 40; height: 30; activeFocusOnTab: true }
                    Rectangle { objectName: "last"; x: 100; width: 40; height: 30; activeFocusOnTab: true } }
                SheetLayer {}
            })"),
                 qPrintable(m_h->errors()));
        // The window has to be active before focus is set, because the checks below read where
        // keyboard focus really is.
        m_h->view().requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(&m_h->view()));
        m_h->find("opener")->forceActiveFocus(Qt::TabFocusReason);
        std::shared_ptr<Outcome> out;
        if (dialog) {
            out = startConfirm(SheetHost::I().confirm(QStringLiteral("Leave?")));
        } else {
            const QVariantList options{QVariantMap{{"value", 1}, {"label", "One"}}};
            out = start(SheetHost::I().showSheet(QStringLiteral("SearchPickerSheet"),
                                                 QVariantMap{{"options", options}, {"title", "Pick"}}));
        }
        QTRY_VERIFY(findItem(dialog ? "dialogFrame" : "sheetFrame"));
        QVERIFY(m_h->settle());
        // Hidden while the sheet is still open, so the place to return to is gone by the time it
        // closes. Focus then has to fall to "page".
        if (hideOpener)
            m_h->find("opener")->setVisible(false);
        QTest::keyClick(&m_h->view(), Qt::Key_Escape);
        QTRY_VERIFY(out->done);
        QTRY_COMPARE(m_h->view().activeFocusItem(), m_h->find(after));
        // The step to "last" is checked only when the opener is still visible and focus went back
        // to it.
        if (!hideOpener) {
            QTest::keyClick(&m_h->view(), Qt::Key_Tab);
            QTRY_COMPARE(m_h->view().activeFocusItem(), m_h->find("last"));
        }
    }

    void confirmDialog_data()
    {
        // "ok" is the label passed in, "button" names the item to click, and an empty "button"
        // means a click outside the dialog.
        QTest::addColumn<bool>("danger");
        QTest::addColumn<QString>("ok");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QColor>("tone");
        QTest::addColumn<QVariant>("result");
        const QColor red(0xC2, 0x41, 0x3A);
        const QColor green(0x12, 0x4E, 0x4A);
        // With no label of its own the button says "Delete" for a dangerous question and "OK" for
        // a plain one. The tone follows the danger flag and not the label, as the "Send" row
        // shows.
        QTest::newRow("danger confirmed") << true << "" << "confirmOk" << "Delete" << red << QVariant(true);
        QTest::newRow("plain confirmed") << false << "" << "confirmOk" << "OK" << green << QVariant(true);
        QTest::newRow("own label, cancelled") << false << "Send" << "confirmCancel" << "Send" << green
                                              << QVariant(false);
        QTest::newRow("tap outside") << true << "" << "" << "Delete" << red << QVariant(false);
    }
    void confirmDialog()
    {
        QFETCH(bool, danger);
        QFETCH(QString, ok);
        QFETCH(QString, button);
        QFETCH(QString, label);
        QFETCH(QColor, tone);
        QFETCH(QVariant, result);
        loadLayer();
        auto out = startConfirm(SheetHost::I().confirm(QStringLiteral("Delete this part?"), danger, ok,
                                                       QStringLiteral("It leaves the stock list.")));
        QTRY_VERIFY(findItem("confirmOk"));
        QVERIFY(m_h->settle());
        QQuickItem *okButton = findItem("confirmOk");
        // Label and tone are read before the click, while the button is sure to be there.
        QCOMPARE(okButton->property("label").toString(), label);
        QCOMPARE(okButton->property("tone").value<QColor>(), tone);
        if (danger && button == "confirmOk")
            m_h->grab(QStringLiteral("confirm_danger"));
        // The point lies near the window's corner, away from the dialog, and the click counts as a
        // dismissal.
        if (button.isEmpty())
            QTest::mouseClick(&m_h->view(), Qt::LeftButton, Qt::NoModifier, QPoint(30, 30));
        else
            QVERIFY(m_h->clickItem(findItem(button)));
        QTRY_VERIFY(out->done);
        QCOMPARE(out->value, result);
    }

    void closeFromInsideThroughAppNav()
    {
        // Any item inside the sheet closes it, through AppNav as through SheetHost.
        loadLayer();
        auto out = start(SheetHost::I().showDialog(QStringLiteral("ConfirmDialog"),
                                                   QVariantMap{{"title", "Pick"}}));
        QTRY_VERIFY(findItem("confirmTitle"));
        // The title stands for any item within the dialog. Closing starts from it, so the host has
        // to find the dialog that holds it.
        QQuickItem *title = findItem("confirmTitle");
        // The log is installed and emptied before both calls, so a warning from either close would
        // be seen.
        WarningLog::install();
        WarningLog::clear();
        NavState::I().close(title, QVariantMap{{"id", 5}});
        // A second answer while it leaves (a button pressed twice) is dropped: the first stands.
        NavState::I().close(title, QVariantMap{{"id", 6}});
        QTRY_VERIFY(out->done);
        // The id is 5 from the first call; the later 6 changes nothing and leaves no warning.
        QCOMPARE(out->value.toMap().value("id").toInt(), 5);
        const QStringList warnings = WarningLog::warnings();
        WarningLog::uninstall();
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(u'\n')));
        // Closing what holds no sheet still says so.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^close: "));
        SheetHost::I().close(m_h->root(), 1);
    }

    void twoSheetsCloseIndependently()
    {
        loadLayer();
        auto first = start(SheetHost::I().showDialog(QStringLiteral("ConfirmDialog"), QVariantMap{{"title", "One"}}));
        auto second = start(SheetHost::I().showDialog(QStringLiteral("ConfirmDialog"), QVariantMap{{"title", "Two"}}));
        // Both count as open as soon as they are requested, before either has been seen on screen.
        QCOMPARE(SheetHost::I().openCount(), 2);
        QTRY_COMPARE(findItem("confirmTitle") != nullptr, true);
        // The newest dialog is on top: Escape dismisses it, the first stays open.
        QVERIFY(m_h->settle());
        QTest::keyClick(&m_h->view(), Qt::Key_Escape);
        QTRY_VERIFY(second->done);
        QVERIFY(!first->done);
        // Closing the newest takes one off the count and leaves the other waiting for its own
        // answer.
        QCOMPARE(SheetHost::I().openCount(), 1);
    }

    void shellMarker()
    {
        // A harness of its own is enough here: the test opens no sheet, so neither `m_h` nor a
        // SheetLayer is needed.
        QmlHarness h({400, 300});
        QVERIFY2(h.loadInline(R"(
            import QtQuick
            import Morvelta
            Item {
                SectionScope { anchors.fill: parent
                    Item { Item { objectName: "deep" } } }
                Item { objectName: "outside" }
                property bool deepInside: Kit.insideShell(children[0].children[0].children[0])
            })"),
                 qPrintable(h.errors()));
        // "deep" lies two levels below the SectionScope, so the marker has to be found through a
        // parent in between and not only on the direct parent.
        QVERIFY(SectionScope::of(h.root()->findChild<QQuickItem *>("deep")));
        // "outside" shares the root with the scope but is not within it, so being in the same
        // scene is not enough.
        QVERIFY(!SectionScope::of(h.root()->findChild<QQuickItem *>("outside")));
        // QML asks the same question through Kit.insideShell. The path
        // children[0].children[0].children[0] leads from the root through the scope and its inner
        // item to "deep", so both sides have to agree.
        QVERIFY(h.root()->property("deepInside").toBool());
    }
};

QTEST_MAIN(TestSheets)
#include "tst_sheets.moc"
