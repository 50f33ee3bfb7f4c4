#pragma once

#include "core/api/api_exception.h"
#include "core/utils/detached.h"

#include <QObject>

#include <chrono>
#include <exception>
#include <memory>
#include <optional>

#include <QCoro/QCoroSignal>
#include <QCoro/QCoroTask>

// Tells a waiting coroutine that the raced task has finished.
class TimeLimitSignal : public QObject
{
    Q_OBJECT
signals:
    void finished();
};

// Awaits `task` for at most `ms` milliseconds. Past the limit it throws ApiException
// "timeout"; the task is left to finish on its own and its outcome is dropped.
template<typename T>
QCoro::Task<T> withTimeLimit(QCoro::Task<T> task, int ms)
{
    struct State
    {
        std::optional<T> value;
        std::exception_ptr error;
        bool done = false;
        TimeLimitSignal signal;
    };
    auto state = std::make_shared<State>();
    runDetached(
        [](QCoro::Task<T> t, std::shared_ptr<State> s) -> QCoro::Task<void> {
            try {
                s->value.emplace(co_await std::move(t));
            } catch (...) {
                s->error = std::current_exception();
            }
            s->done = true;
            emit s->signal.finished();
        }(std::move(task), state));
    if (!state->done)
        co_await qCoro(&state->signal, &TimeLimitSignal::finished, std::chrono::milliseconds(ms));
    if (!state->done)
        throw ApiException(QStringLiteral("timeout"));
    if (state->error)
        std::rethrow_exception(state->error);
    co_return std::move(*state->value);
}
