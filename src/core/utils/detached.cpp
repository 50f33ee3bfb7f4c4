#include "core/utils/detached.h"

#include "core/utils/error_log.h"
#include "core/utils/resume.h"

namespace {
QCoro::Task<void> guard(QCoro::Task<void> task, QString area)
{
    try {
        co_await std::move(task);
    } catch (const Resume::Ended &) {
        // A wait cut short by the application's end.
    } catch (...) {
        ErrorLog::logCurrentException(area);
    }
}
} // namespace

void runDetached(QCoro::Task<void> task, QString area)
{
    // The guard coroutine owns the task and runs eagerly until its first suspension;
    // dropping the returned handle leaves the coroutine to finish on its own.
    auto g = guard(std::move(task), std::move(area));
    Q_UNUSED(g);
}
