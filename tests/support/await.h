/*
 * Lets an ordinary test function block on a coroutine. A driver coroutine awaits the task, puts
 * its value or exception in a shared state and quits the event loop that wait() may be running.
 * wait() then rethrows the stored exception, reports a timeout or lets awaitTask hand the value
 * back; awaitThrows builds on awaitTask.
 */
#pragma once

#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <QtTest/QTest>

#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>

#include <QCoro/QCoroTask>

namespace awaitdetail {
// The driver's frame and the waiter hold a reference each, so a driver that outlives a timed-out
// wait still writes to live memory.
template<typename T>
struct State
{
    std::optional<T> value;
    std::exception_ptr error;
    bool finished = false;
    // Clears itself when wait() leaves and its local loop is destroyed, so a late finish does not
    // quit a dead loop.
    QPointer<QEventLoop> loop;
};
struct Void
{};

template<typename T>
QCoro::Task<void> drive(QCoro::Task<T> task, std::shared_ptr<State<T>> s)
{
    try {
        s->value.emplace(co_await std::move(task));
    } catch (...) {
        s->error = std::current_exception();
    }
    s->finished = true;
    if (s->loop)
        s->loop->quit();
}

inline QCoro::Task<void> driveVoid(QCoro::Task<void> task, std::shared_ptr<State<Void>> s)
{
    try {
        co_await std::move(task);
        s->value.emplace();
    } catch (...) {
        s->error = std::current_exception();
    }
    s->finished = true;
    if (s->loop)
        s->loop->quit();
}

template<typename T>
void wait(const std::shared_ptr<State<T>> &s, int timeoutMs)
{
    // A task that ended without suspending is finished already; its quit came before any loop
    // existed, so entering one would sit until the timeout.
    if (!s->finished) {
        QEventLoop loop;
        s->loop = &loop;
        QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
        loop.exec();
    }
    if (s->error)
        std::rethrow_exception(s->error);
    if (!s->finished)
        throw std::runtime_error("awaitTask: timed out");
}
} // namespace awaitdetail

// Runs the event loop until the task finishes and returns its value, rethrowing what it
// threw (QCoro::waitFor never returns when the task throws). Throws after timeoutMs.
template<typename T>
T awaitTask(QCoro::Task<T> task, int timeoutMs = 15000)
{
    auto s = std::make_shared<awaitdetail::State<T>>();
    auto d = awaitdetail::drive<T>(std::move(task), s);
    awaitdetail::wait(s, timeoutMs);
    return std::move(*s->value);
}

inline void awaitTask(QCoro::Task<void> task, int timeoutMs = 15000)
{
    auto s = std::make_shared<awaitdetail::State<awaitdetail::Void>>();
    auto d = awaitdetail::driveVoid(std::move(task), s);
    awaitdetail::wait(s, timeoutMs);
}

// Expects the task to throw E; returns the exception for further checks.
template<typename E, typename T>
E awaitThrows(QCoro::Task<T> task, int timeoutMs = 15000)
{
    try {
        if constexpr (std::is_void_v<T>)
            awaitTask(std::move(task), timeoutMs);
        else
            (void)awaitTask(std::move(task), timeoutMs);
    } catch (const E &e) {
        return e;
    }
    // Reached when the task ends normally. It stands outside the try so that the catch above
    // cannot take it for the expected exception; exceptions of other types pass through unchanged.
    throw std::runtime_error("awaitThrows: the task did not throw the expected exception");
}
