#pragma once

#include <QObject>
#include <QTimer>

#include <utility>

#include <QCoro/QCoroTask>

// Waits stated as a minimum ("stays at least 2.8 s", "a quiet period of 350 ms"). A default
// (coarse) QTimer may fire up to 5 % early; these use Qt::PreciseTimer, which never does.
namespace MinWait {

// Makes `timer` a single-shot minimum wait of `ms` (start() with no argument uses it).
inline void setUp(QTimer &timer, int ms = 0)
{
    timer.setTimerType(Qt::PreciseTimer);
    timer.setSingleShot(true);
    if (ms > 0)
        timer.setInterval(ms);
}

// Calls `f` once, no earlier than `ms` from now, unless `context` is gone.
template<typename Functor>
void after(int ms, const QObject *context, Functor &&f)
{
    QTimer::singleShot(ms, Qt::PreciseTimer, context, std::forward<Functor>(f));
}

// Resumes no earlier than `ms` from now (at once for 0 or less); throws Resume::Ended when
// the application object goes first.
QCoro::Task<void> pause(int ms);

} // namespace MinWait
