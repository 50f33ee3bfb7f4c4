#include "runner/shutdown.h"

#include "core/utils/log.h"

#include <QCoreApplication>
#include <QDebug>
#include <QGuiApplication>
#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#if __has_include(<xcb/xcb.h>)
#include <xcb/xcb.h>
#define MV_HAVE_XCB 1
#endif

namespace {
// The signal handler writes the signal's number here; the GUI thread reads it.
int g_signalPipe[2] = {-1, -1};

void onSignal(int sig)
{
    const char byte = char(sig);
    const int saved = errno;
    [[maybe_unused]] const ssize_t n = ::write(g_signalPipe[0], &byte, 1);
    errno = saved;
}

const char *signalName(int sig)
{
    switch (sig) {
    case SIGTERM: return "SIGTERM";
    case SIGINT: return "SIGINT";
    case SIGHUP: return "SIGHUP";
    default: return "a signal";
    }
}
} // namespace

Shutdown::Shutdown(QWindow *window, Quit quit, QObject *parent)
    : QObject(parent), m_window(window), m_quit(std::move(quit))
{
    if (!m_quit)
        m_quit = [](const QString &) { QCoreApplication::exit(0); };

    if (g_signalPipe[0] < 0 && ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, g_signalPipe) != 0) {
        qCWarning(lcApp) << "signals will end the program at once: no signal pipe";
    } else {
        m_notifier = new QSocketNotifier(g_signalPipe[1], QSocketNotifier::Read, this);
        connect(m_notifier, &QSocketNotifier::activated, this, &Shutdown::onSignal);
        struct sigaction sa = {};
        sa.sa_handler = ::onSignal;
        sigemptyset(&sa.sa_mask);
        sa.sa_flags = SA_RESTART;
        for (int sig : {SIGTERM, SIGINT, SIGHUP})
            ::sigaction(sig, &sa, nullptr);
    }
    QCoreApplication::instance()->installNativeEventFilter(this);
}

Shutdown::~Shutdown()
{
    if (auto *app = QCoreApplication::instance())
        app->removeNativeEventFilter(this);
    struct sigaction sa = {};
    sa.sa_handler = SIG_DFL;
    sigemptyset(&sa.sa_mask);
    for (int sig : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(sig, &sa, nullptr);
}

void Shutdown::onSignal()
{
    char byte = 0;
    int sig = 0;
    while (::read(g_signalPipe[1], &byte, 1) == 1)
        sig = byte;
    if (sig)
        stop(QString::fromLatin1(signalName(sig)));
}

bool Shutdown::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
#ifdef MV_HAVE_XCB
    if (eventType != "xcb_generic_event_t" || !message || !m_window)
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    if ((event->response_type & 0x7f) != XCB_DESTROY_NOTIFY)
        return false;
    const auto *destroyed = static_cast<const xcb_destroy_notify_event_t *>(message);
    // Only a window that exists natively can be destroyed from outside.
    if (m_window->handle() && destroyed->window == xcb_window_t(m_window->winId()))
        stop(QStringLiteral("the window was destroyed"));
#else
    Q_UNUSED(eventType);
    Q_UNUSED(message);
#endif
    return false;
}

void Shutdown::stop(const QString &why)
{
    if (m_stopped)
        return;
    m_stopped = true;
    qCInfo(lcApp).noquote() << "shutting down:" << why;
    m_quit(why);
}
