#include "core/utils/min_wait.h"

#include <QCoro/QCoroTimer>

QCoro::Task<void> MinWait::pause(int ms)
{
    if (ms <= 0)
        co_return;
    QTimer timer;
    setUp(timer, ms);
    timer.start();
    co_await qCoro(timer).waitForTimeout();
}
