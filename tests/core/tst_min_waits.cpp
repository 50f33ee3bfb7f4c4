// Waits stated as minimums never end early: each is timed from just before it starts to the
// moment its signal fires (not to when a poll noticed it).
#include "core/data/data_sync.h"
#include "core/net/net_status.h"
#include "core/utils/detached.h"
#include "core/utils/min_wait.h"
#include "core/widgets/toast.h"
#include "support/await.h"
#include "support/test_env.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QTest>

#include <functional>

// Measures four waits against their stated minimum: the data bus's debounce, a toast's stay, the
// just-restored flag and a plain coroutine pause. Each row of waits_data() picks a branch in
// waits(), which hands timeUntil() the signal that marks the end, the action that starts the wait
// and a condition that tells the real end from earlier signals. The bus, toast and net status are
// shared singletons, so the toast and net branches reset them first.
class TestMinWaits : public QObject
{
    Q_OBJECT

    QObject overlay;

    // Starts the wait, then reports the elapsed time when `signal` of `sender` first fires
    // with `done()` true.
    template<typename Sender, typename Signal>
    qint64 timeUntil(Sender *sender, Signal signal, const std::function<void()> &start,
                     const std::function<bool()> &done, int limitMs)
    {
        QElapsedTimer clock;
        qint64 endedAt = -1;
        // Takes the time inside the signal handler, so the polling interval below adds nothing to
        // it. The first match is kept; later signals leave it alone.
        const auto c = connect(sender, signal, this, [&] {
            if (endedAt < 0 && done())
                endedAt = clock.elapsed();
        });
        clock.start();
        start();
        // On failure the macro does a bare `return`, which would not compile in a function
        // returning qint64, hence the void lambda. After a timeout endedAt is still -1, and the
        // caller's minimum check fails too.
        [&] { QTRY_VERIFY_WITH_TIMEOUT(endedAt >= 0, limitMs); }();
        // The handler refers to locals of this call, so it must be gone before they are.
        disconnect(c);
        return endedAt;
    }

private slots:
    void initTestCase() { TestEnv::init(); }

    void waits_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<int>("minimumMs");
        QTest::newRow("data-change bus") << "bus" << DataSync::kDebounceMs;
        QTest::newRow("toast") << "toast" << 2800;
        QTest::newRow("just restored") << "restored" << 2000;
        QTest::newRow("pause") << "pause" << 250;
    }

    void waits()
    {
        QFETCH(QString, what);
        QFETCH(int, minimumMs);
        qint64 took = -1;
        if (what == "bus") {
            auto &bus = DataSync::I();
            const int before = bus.tick();
            // `before` is read ahead of the change: the wait ends when the tick is exactly one
            // higher.
            took = timeUntil(&bus, &DataSync::tickChanged, [&] { bus.changed(QStringLiteral("customers_add")); },
                             [&] { return bus.tick() == before + 1; }, 5000);
        } else if (what == "toast") {
            auto &toast = Toast::I();
            toast.reset();
            toast.attachOverlay(&overlay);
            took = timeUntil(&toast, &Toast::leavingChanged, [&] { toast.info(QStringLiteral("saved")); },
                             [&] { return toast.leaving(); }, 8000);
            toast.reset();
            toast.attachOverlay(nullptr);
        } else if (what == "restored") {
            auto &net = NetStatus::I();
            net.resetForTests();
            net.apiUnreachable();
            // Raising the flag can emit this signal too; the condition skips that and waits for
            // the flag to drop.
            took = timeUntil(&net, &NetStatus::justRestoredChanged, [&] { net.apiReached(); },
                             [&] { return !net.justRestored(); }, 6000);
        } else {
            QObject marker;
            took = timeUntil(&marker, &QObject::objectNameChanged,
                             [&] { runDetached(pauseThenMark(minimumMs, &marker)); }, [] { return true; }, 3000);
        }
        QVERIFY2(took >= minimumMs, qPrintable(QStringLiteral("ended after %1 ms").arg(took)));
        // For the toast this allows up to 4300 ms, well under its 8000 ms limit, so a late end is
        // reported with its time.
        QVERIFY2(took < minimumMs + 1500, qPrintable(QStringLiteral("ended after %1 ms").arg(took)));
    }

private:
    // The marker is a local of waits(), which may return on a timeout before the pause ends. The
    // QPointer, held by value in the coroutine, is then null and the name is not set.
    static QCoro::Task<void> pauseThenMark(int ms, QPointer<QObject> marker)
    {
        co_await MinWait::pause(ms);
        if (marker)
            marker->setObjectName(QStringLiteral("resumed"));
    }
};

QTEST_MAIN(TestMinWaits)
#include "tst_min_waits.moc"
