// The runner ends in order on a stop signal and when its window is destroyed from outside.
#include "runner/shutdown.h"

#include <QWindow>
#include <QTest>

#include <csignal>

#if __has_include(<xcb/xcb.h>)
#include <xcb/xcb.h>
#define MV_HAVE_XCB 1
#endif

class TestShutdown : public QObject
{
    Q_OBJECT

private slots:
    void stopSignals_data()
    {
        QTest::addColumn<int>("sig");
        QTest::addColumn<QString>("why");
        QTest::newRow("SIGTERM") << int(SIGTERM) << "SIGTERM";
        QTest::newRow("SIGINT") << int(SIGINT) << "SIGINT";
        QTest::newRow("SIGHUP") << int(SIGHUP) << "SIGHUP";
    }

    // The signal ends the event loop from the GUI thread.
    void stopSignals()
    {
        QFETCH(int, sig);
        QFETCH(QString, why);
        QWindow window;
        QStringList reasons;
        Shutdown shutdown(&window, [&](const QString &w) { reasons.append(w); });
        ::raise(sig);
        QTRY_COMPARE(reasons, QStringList{why});
    }

#ifdef MV_HAVE_XCB
    // Another X client destroying the window ends the run; other windows and events do not.
    void windowDestroyedFromOutside()
    {
        QWindow window;
        window.create();
        QWindow other;
        other.create();
        QStringList reasons;
        Shutdown shutdown(&window, [&](const QString &w) { reasons.append(w); });
        auto destroyNotify = [](WId id) {
            xcb_destroy_notify_event_t e = {};
            e.response_type = XCB_DESTROY_NOTIFY | 0x80; // as sent by another client
            e.event = xcb_window_t(id);
            e.window = xcb_window_t(id);
            return e;
        };
        xcb_destroy_notify_event_t e = destroyNotify(other.winId());
        QVERIFY(!shutdown.nativeEventFilter("xcb_generic_event_t", &e, nullptr));
        xcb_unmap_notify_event_t unmap = {};
        unmap.response_type = XCB_UNMAP_NOTIFY;
        unmap.window = xcb_window_t(window.winId());
        shutdown.nativeEventFilter("xcb_generic_event_t", &unmap, nullptr);
        QVERIFY(reasons.isEmpty());

        e = destroyNotify(window.winId());
        QVERIFY(!shutdown.nativeEventFilter("xcb_generic_event_t", &e, nullptr)); // Qt still sees it
        QCOMPARE(reasons, QStringList{"the window was destroyed"});
    }
#endif
};

QTEST_MAIN(TestShutdown)
#include "tst_shutdown.moc"
