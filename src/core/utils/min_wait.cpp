/*
 * Suspends a coroutine on a timer that lives in its own frame. The awaiter prepares two ways to
 * resume, the timeout and an exit callback, and the first to run cancels the other, so the handle
 * is resumed once.
 */
#include "core/utils/min_wait.h"

#include "core/utils/resume.h"

#include <coroutine>

namespace {
// Resumes when `timer` fires, or throws Resume::Ended when the application goes first.
class TimerWait
{
public:
    explicit TimerWait(QTimer *timer) : m_timer(timer) {}
    TimerWait(const TimerWait &other) = default;
    TimerWait &operator=(const TimerWait &other) = default;
    ~TimerWait()
    {
        // Covers a coroutine destroyed while suspended: neither callback may keep a pointer to
        // this awaiter.
        QObject::disconnect(m_fired);
        Resume::drop(m_registration);
    }

    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h)
    {
        m_fired = QObject::connect(m_timer, &QTimer::timeout, m_timer, [this, h] {
            // Cleanup comes before resume(), which can run the coroutine to its end and destroy
            // this awaiter; no member may be touched afterwards.
            QObject::disconnect(m_fired);
            Resume::drop(m_registration);
            m_registration = 0;
            h.resume();
        });
        m_registration = Resume::atExit([this, h] {
            QObject::disconnect(m_fired);
            m_timer->stop();
            m_registration = 0;
            // Set before resuming, since await_resume reads it to decide whether to throw.
            m_ended = true;
            h.resume();
        });
        // Started last, when both ways to resume are in place.
        m_timer->start();
    }
    void await_resume() const
    {
        if (m_ended)
            throw Resume::Ended();
    }

private:
    QTimer *m_timer;
    QMetaObject::Connection m_fired;
    int m_registration = 0;
    bool m_ended = false;
};
} // namespace

QCoro::Task<void> MinWait::pause(int ms)
{
    if (ms <= 0)
        co_return;
    QTimer timer;
    setUp(timer, ms);
    TimerWait wait(&timer);
    co_await wait;
}
