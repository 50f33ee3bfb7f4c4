#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QPointer>
#include <QWindow>

#include <functional>

class StopSignals;

// Ends the program in order, with status 0, when it is told to stop (SIGTERM, SIGINT, SIGHUP)
// or when its main window goes without being closed: destroyed by another X client. A close
// request already quits through the last window closing.
class Shutdown : public QObject, public QAbstractNativeEventFilter
{
public:
    using Quit = std::function<void(const QString &why)>;

    // One per process. `quit` ends the event loop (tests count calls instead); the default
    // leaves every event loop with status 0, so the window state and the store are written
    // on the way out as after a close.
    explicit Shutdown(QWindow *window, Quit quit = {}, QObject *parent = nullptr);
    ~Shutdown() override;

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

private:
    void stop(const QString &why);

    QPointer<QWindow> m_window;
    Quit m_quit;
    StopSignals *m_signals = nullptr;
    bool m_stopped = false;
};
