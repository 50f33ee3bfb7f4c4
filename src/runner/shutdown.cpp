/*
 * Brings two stop sources, a signal delivered through StopSignals and the X event that reports the
 * window as destroyed, together in stop(). The quit callback runs there once, whichever source
 * comes first. The constructor settles that callback before it connects either source, so neither
 * can reach an empty one.
 */
#include "runner/shutdown.h"

#include "core/utils/log.h"
#include "core/utils/stop_signals.h"

#include <QCoreApplication>
#include <QDebug>

#if __has_include(<xcb/xcb.h>)
#include <xcb/xcb.h>
#define MV_HAVE_XCB 1
#endif

Shutdown::Shutdown(QWindow *window, Quit quit, QObject *parent)
    : QObject(parent), m_window(window), m_quit(std::move(quit))
{
    if (!m_quit)
        m_quit = [](const QString &) { QCoreApplication::exit(0); };

    m_signals = new StopSignals([this](int sig) { stop(QString::fromLatin1(StopSignals::name(sig))); }, this);
    if (!m_signals->ok())
        qCWarning(lcApp) << "signals will end the program at once: no signal pipe";
    QCoreApplication::instance()->installNativeEventFilter(this);
}

Shutdown::~Shutdown()
{
    // The application object can be gone by now, and its event filter list with it.
    if (auto *app = QCoreApplication::instance())
        app->removeNativeEventFilter(this);
}

bool Shutdown::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
#ifdef MV_HAVE_XCB
    if (eventType != "xcb_generic_event_t" || !message || !m_window)
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    // The top bit only marks an event sent by another client: 0x91 & 0x7f is 17,
    // XCB_DESTROY_NOTIFY.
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
    // Set before the callback runs, so a stop() made from inside it returns at once.
    m_stopped = true;
    qCInfo(lcApp).noquote() << "shutting down:" << why;
    m_quit(why);
}
