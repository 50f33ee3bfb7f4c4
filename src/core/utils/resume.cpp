/*
 * Collects suspended coroutines and resumes them in one batch per queued call on the application
 * object. When that object is destroyed, the exit callbacks run first and whatever they or the
 * resumed code queue is drained too. The state is global and has no lock.
 */
#include "core/utils/resume.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <map>
#include <utility>
#include <vector>

namespace {
std::vector<std::coroutine_handle<>> g_pending;
bool g_posted = false;
bool g_hooked = false;
std::map<int, std::function<void()>> g_atExit;
int g_lastRegistration = 0;

void runPending()
{
    // Cleared before resuming, so a coroutine that calls `later` again posts a new turn. The list
    // is swapped out because such calls append to it.
    g_posted = false;
    const auto handles = std::exchange(g_pending, {});
    for (const std::coroutine_handle<> h : handles)
        h.resume();
}

// Runs inside the application object's destructor: ends every wait, then resumes until
// nothing is pending (what the resumed code settles is resumed here too).
void endAll()
{
    while (!g_atExit.empty() || !g_pending.empty()) {
        while (!g_atExit.empty()) {
            // Taken out of the map first, so the callback may itself call `drop` or `atExit`.
            auto node = g_atExit.extract(g_atExit.begin());
            node.mapped()();
        }
        runPending();
    }
    g_posted = false;
    g_hooked = false;
}

void hook()
{
    if (g_hooked)
        return;
    g_hooked = true;
    qAddPostRoutine(endAll);
}
} // namespace

void Resume::later(std::coroutine_handle<> h)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app) {
        h.resume();
        return;
    }
    hook();
    g_pending.push_back(h);
    if (!g_posted) {
        g_posted = true;
        QMetaObject::invokeMethod(app, runPending, Qt::QueuedConnection);
    }
}

int Resume::atExit(std::function<void()> end)
{
    // Without an application the entry just waits in the map; a later call made with one adds the
    // hook.
    if (QCoreApplication::instance())
        hook();
    const int id = ++g_lastRegistration;
    g_atExit.emplace(id, std::move(end));
    return id;
}

void Resume::drop(int registration)
{
    g_atExit.erase(registration);
}
