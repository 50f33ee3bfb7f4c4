/*
 * Carries a signal from the handler to the event loop through a socket pair: the handler writes
 * one byte, the notifier wakes, and `drain` calls the owner's function as ordinary code.
 */
#include "core/utils/stop_signals.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {
constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};
// [0] written by the handler, [1] read on the GUI thread.
int g_pipe[2] = {-1, -1};

void onSignal(int sig)
{
    // The write can change errno, which the interrupted code may be about to read.
    const int saved = errno;
    const char byte = char(sig);
    // The socket does not block, so a full buffer loses the byte instead of hanging the handler.
    [[maybe_unused]] const ssize_t n = ::write(g_pipe[0], &byte, 1);
    errno = saved;
}

void setAction(void (*handler)(int))
{
    struct sigaction sa = {};
    sa.sa_handler = handler;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (int sig : kSignals)
        ::sigaction(sig, &sa, nullptr);
}
} // namespace

StopSignals::StopSignals(Handler onSignal, QObject *parent) : QObject(parent), m_onSignal(std::move(onSignal))
{
    // Made once per process and kept, so a later object reuses the pair.
    if (g_pipe[0] < 0 && ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, g_pipe) != 0)
        return;
    m_notifier = new QSocketNotifier(g_pipe[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &StopSignals::drain);
    // Installed last, when the pair and its reader are in place.
    setAction(::onSignal);
}

StopSignals::~StopSignals()
{
    if (ok())
        setAction(SIG_DFL);
}

const char *StopSignals::name(int signal)
{
    switch (signal) {
    case SIGTERM: return "SIGTERM";
    case SIGINT: return "SIGINT";
    case SIGHUP: return "SIGHUP";
    default: return "a signal";
    }
}

void StopSignals::drain()
{
    char byte = 0;
    int sig = 0;
    // Reads until empty, so waiting signals merge into one call with the last number: SIGINT then
    // SIGTERM reports SIGTERM.
    while (::read(g_pipe[1], &byte, 1) == 1)
        sig = byte;
    if (sig && m_onSignal)
        m_onSignal(sig);
}
