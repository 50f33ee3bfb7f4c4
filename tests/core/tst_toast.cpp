// The one-at-a-time toast: replacement, its timers, hiding, texts of failures.
#include "core/i18n/app_translations.h"
#include "core/theme/theme_service.h"
#include "core/api/api_exception.h"
#include "core/widgets/sheet_host.h"
#include "core/widgets/toast.h"
#include "support/await.h"
#include "support/qml_harness.h"
#include "support/test_env.h"

#include <QQmlExpression>
#include <QLoggingCategory>
#include <QTest>

// Drives the Toast singleton through small QML scenes and compares its state (entry, kind,
// message, leaving, timer) with the items the overlay really shows. Tests that need a window build
// one in m_h, mostly through loadOverlay(), post toasts and then look them up again in the item
// tree. The singleton outlives each test, so init() resets it and puts the show and exit times
// back, and cleanup() resets it before dropping the window. A plain QCOMPARE marks a change that
// must happen within the call itself, while a QTRY macro marks one that may need the event loop.
class TestToast : public QObject
{
    Q_OBJECT

    std::unique_ptr<QmlHarness> m_h;

    // Items made by a Repeater are found through the item tree, not QObject children.
    static void collect(QQuickItem *item, const QString &name, QList<QQuickItem *> &out)
    {
        // Keeps going after a match instead of stopping at the first, so callers can count views
        // and notice a second toast that should not be there.
        if (item->objectName() == name)
            out.append(item);
        for (QQuickItem *c : item->childItems())
            collect(c, name, out);
    }
    // Walks the tree afresh on every call, so the count is current. The scene must be loaded
    // first, and the returned pointers last only as long as the views themselves.
    QList<QQuickItem *> views() const
    {
        QList<QQuickItem *> out;
        collect(m_h->root(), QStringLiteral("toastView"), out);
        return out;
    }
    void evaluate(const char *expression)
    {
        // Runs the text as JavaScript in the scope of the scene's root object. A QML error does
        // not throw, so it has to be asked for afterwards.
        QQmlExpression e(qmlContext(m_h->root()), m_h->root(), QString::fromLatin1(expression));
        e.evaluate();
        QVERIFY2(!e.hasError(), qPrintable(e.error().toString()));
    }
    QString shownText() const
    {
        const auto v = views();
        // Gives an empty text unless exactly one view exists, so a leftover replaced toast fails
        // the comparison instead of being picked by chance.
        if (v.size() != 1)
            return {};
        auto *text = v.first()->findChild<QQuickItem *>(QStringLiteral("toastText"));
        return text ? text->property("text").toString() : QString();
    }
    // The grey square counts the taps that get through to the content, and ToastOverlay is
    // declared after it and so stacks above. A failed check returns from this helper only, not
    // from the test that called it.
    void loadOverlay(QSize size = {800, 500})
    {
        m_h = std::make_unique<QmlHarness>(size);
        QVERIFY2(m_h->loadInline(R"(
            import QtQuick
            import Morvelta
            Rectangle {
                color: "#F5F6F1"
                Rectangle { objectName: "behind"; width: 200; height: 200; y: 250; color: "grey"
                    property int taps: 0
                    MouseArea { anchors.fill: parent; onClicked: parent.taps++ } }
                ToastOverlay {}
            })"),
                 qPrintable(m_h->errors()));
    }

private slots:
    void initTestCase()
    {
        TestEnv::init();
        ThemeService::registerFonts();
    }
    void init()
    {
        Toast::I().reset();
        Toast::I().setShowMs(2800);
        Toast::I().setExitMs(220);
    }
    // Qt Test runs this after a failed test too, so a check that returned early leaves neither a
    // toast nor a window to the next test.
    void cleanup()
    {
        Toast::I().reset();
        m_h.reset();
    }

    void withoutOverlayOnlyLogs()
    {
        QLoggingCategory::setFilterRules(QStringLiteral("morvelta.toast.debug=true"));
        // Has to be announced before the toast is posted. The test also fails if this exact debug
        // line never arrives, which is how the logging is proved.
        QTest::ignoreMessage(QtDebugMsg, "nobody sees this");
        Toast::I().info(QStringLiteral("nobody sees this"));
        // An empty rule set drops the override, so later tests do not log toasts because of this
        // one.
        QLoggingCategory::setFilterRules(QString());
        QCOMPARE(Toast::I().entry(), 0);
        QVERIFY(!Toast::I().timerActive());
    }

    void secondToastReplacesTheFirstAtOnce()
    {
        loadOverlay();
        Toast::I().info(QStringLiteral("first"));
        QTRY_COMPARE(shownText(), QString("first"));
        QVERIFY(m_h->animating()); // the first one is in its entry

        // No event loop runs between this call and the two checks after it, so the replacement has
        // to be complete when success() returns.
        Toast::I().success(QStringLiteral("second"));
        // No exit animation for the replaced one: it is gone before the next frame.
        QCOMPARE(views().size(), 1);
        QCOMPARE(shownText(), QString("second"));
        QCOMPARE(Toast::I().kind(), QString("success"));
        // The second one gets its full time.
        QVERIFY(Toast::I().timerActive());
        // init() set 2800 ms, so more than 2700 left allows for just under 100 ms between the post
        // and this check.
        QVERIFY(Toast::I().timerRemaining() > 2700);
        m_h->grab(QStringLiteral("toast_replaced"));
    }

    void toastLeavesAfterItsTimeWithTheExitAnimation()
    {
        loadOverlay();
        Toast::I().setShowMs(150);
        Toast::I().error(QStringLiteral("short"));
        // Only the show time was shortened. The exit keeps its 220 ms from init(), which gives the
        // polling check time to see leaving() before the entry is cleared.
        QTRY_VERIFY(Toast::I().leaving());
        QCOMPARE(views().size(), 1); // still shown while it slides away
        // The cleared entry and the vanished view are awaited separately, so neither has to happen
        // in the same step as the other.
        QTRY_COMPARE(Toast::I().entry(), 0);
        QTRY_COMPARE(views().size(), 0);
    }

    void newerToastDuringTheExitStays()
    {
        loadOverlay();
        Toast::I().setExitMs(200);
        Toast::I().info(QStringLiteral("old"));
        QTRY_COMPARE(views().size(), 1);
        Toast::I().hide();
        QVERIFY(Toast::I().leaving());
        QVERIFY(m_h->animating()); // the old one is sliding away
        Toast::I().info(QStringLiteral("new"));
        // The number identifies the toast. If the end of the old exit cleared whatever is current,
        // the entry would no longer equal this value after settle().
        const int newer = Toast::I().entry();
        QVERIFY(m_h->settle()); // past the old exit animation
        QCOMPARE(Toast::I().entry(), newer);
        QCOMPARE(shownText(), QString("new"));
        QVERIFY(!Toast::I().leaving());
        // A late exit report of the old toast changes nothing.
        Toast::I().exitDone(newer - 1);
        QCOMPARE(Toast::I().entry(), newer);
    }

    void tapHidesEarlyAndTheWindowStaysUsable()
    {
        loadOverlay();
        Toast::I().info(QStringLiteral("tap me"));
        QTRY_COMPARE(views().size(), 1);
        auto *behind = m_h->find(QStringLiteral("behind"));
        QVERIFY(m_h->clickItem(behind));
        QCOMPARE(behind->property("taps").toInt(), 1); // the overlay does not block
        QVERIFY(!Toast::I().leaving());

        QVERIFY(m_h->settle()); // entry finished
        auto *card = views().first()->findChild<QQuickItem *>(QStringLiteral("toastCard"));
        QVERIFY(m_h->clickItem(card));
        // A tap starts the exit rather than removing the toast at once, so leaving() holds now and
        // the entry drops to 0 later.
        QVERIFY(Toast::I().leaving());
        QTRY_COMPARE(Toast::I().entry(), 0);
    }

    void shownAboveAnOpenSheet()
    {
        m_h = std::make_unique<QmlHarness>(QSize(800, 500));
        // ToastOverlay comes after SheetLayer because later siblings stack above earlier ones.
        QVERIFY2(m_h->loadInline(R"(
            import QtQuick
            import Morvelta
            Rectangle { color: "#F5F6F1"; SheetLayer {} ToastOverlay {} })"),
                 qPrintable(m_h->errors()));
        bool answered = false;
        // The flag is passed as a parameter, not captured: parameters are copied into the
        // coroutine frame, while captures would die with the temporary lambda at the end of this
        // statement. The task starts running at once and stays suspended while the dialog is open.
        auto waiting = [](bool *flag) -> QCoro::Task<void> {
            const QString title = QStringLiteral("Leave the form?");
            co_await SheetHost::I().confirm(title);
            *flag = true;
        }(&answered);
        QVERIFY(m_h->settle());
        Toast::I().success(QStringLiteral("Draft kept"));
        QVERIFY(m_h->settle());
        auto *card = views().first()->findChild<QQuickItem *>(QStringLiteral("toastCard"));
        // A point 30 px in from the right edge at mid-height, in scene coordinates. It has to fall
        // on bare card, since text or an icon there would change the sampled colour.
        const QPointF inCard = card->mapToScene(QPointF(card->width() - 30, card->height() / 2));
        // The card is drawn over the dimmed barrier in its own surface colour.
        QCOMPARE(m_h->view().grabWindow().pixelColor(inCard.toPoint()), QColor(Qt::white));
        m_h->grab(QStringLiteral("toast_over_dialog"));
        // Tapping the toast hides it and leaves the dialog open.
        QVERIFY(m_h->clickItem(card));
        QVERIFY(Toast::I().leaving());
        QTRY_COMPARE(Toast::I().entry(), 0);
        QVERIFY(!answered);
        QCOMPARE(SheetHost::I().openCount(), 1);
        // Closing the dialog lets the coroutine finish while the local flag it writes to still
        // exists.
        QTest::keyClick(&m_h->view(), Qt::Key_Escape);
        QTRY_VERIFY(answered);
    }

    void failureTexts()
    {
        loadOverlay();
        // A code without a text of its own falls back to the generic message.
        Toast::I().error(ApiException(QStringLiteral("no_such_code_anywhere")));
        QCOMPARE(Toast::I().message(), AppTranslations::I().tr("err.generic"));
        QCOMPARE(Toast::I().kind(), QString("error"));

        Toast::I().error(ApiException(QStringLiteral("timeout")));
        QCOMPARE(Toast::I().message(), AppTranslations::I().tr("err.timeout"));
        // The comparison before this one would also hold if both sides were the bare key, so this
        // one proves that a real text exists.
        QVERIFY(Toast::I().message() != QLatin1String("err.timeout"));

        Toast::I().error(std::runtime_error("disk full"));
        QCOMPARE(Toast::I().message(), QString("disk full"));

        // A thrown service failure caught as a plain exception still reads as one.
        try {
            throw ApiException(QStringLiteral("no_connection"));
        } catch (const std::exception &e) {
            // The static type here is std::exception, so the code has to be recovered from the
            // object's real type, or the toast would not show the translated text.
            Toast::I().error(e);
        }
        QCOMPARE(Toast::I().message(), AppTranslations::I().tr("err.no_connection"));

        // From QML: a failure value or a text.
        evaluate("Toast.error({ code: \"timeout\" })");
        QCOMPARE(Toast::I().message(), AppTranslations::I().tr("err.timeout"));
        evaluate("Toast.info(\"saved\")");
        QCOMPARE(Toast::I().message(), QString("saved"));
        QCOMPARE(Toast::I().kind(), QString("info"));
    }

    void longMessageIsCutAndNarrowWindowKeepsMargins()
    {
        loadOverlay({400, 500});
        QString longText;
        // 40 copies of a 38-character sentence make 1520 characters, far more than the four lines
        // allowed.
        for (int i = 0; i < 40; ++i)
            longText += QStringLiteral("The repair ticket could not be saved. ");
        Toast::I().error(longText);
        QTRY_COMPARE(views().size(), 1);
        QQuickItem *view = views().first();
        // A narrow window leaves 16 px on both sides: 400 - 32 = 368 wide, starting at x = 16.
        QCOMPARE(view->width(), 400.0 - 32);
        QCOMPARE(view->x(), 16.0);
        auto *text = view->findChild<QQuickItem *>(QStringLiteral("toastText"));
        QVERIFY(text->property("truncated").toBool());
        QCOMPARE(text->property("lineCount").toInt(), 4);

        m_h->resize({1200, 500});
        // With the margins alone the width would be 1168, but it stops at 520 and the view is
        // centred at x = 340.
        QTRY_COMPARE(view->width(), 520.0);
        QCOMPARE(view->x(), (1200.0 - 520) / 2);
        QVERIFY(m_h->settle());
        m_h->grab(QStringLiteral("toast_long"));
    }
};

QTEST_MAIN(TestToast)
#include "tst_toast.moc"
