#pragma once

#include <QString>

#include <QCoro/QCoroTask>

// Starts a coroutine that nobody awaits. Whatever it throws goes to the fatal-error log
// instead of being lost.
void runDetached(QCoro::Task<void> task, QString area = {});

template<typename T>
void runDetached(QCoro::Task<T> task, QString area = {})
{
    runDetached([](QCoro::Task<T> t) -> QCoro::Task<void> { co_await std::move(t); }(std::move(task)),
                std::move(area));
}
