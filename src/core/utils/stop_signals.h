#pragma once

#include <QObject>

#include <functional>

class QSocketNotifier;

// Turns SIGTERM, SIGINT and SIGHUP into a call on the thread that made this object (the GUI
// thread): the handler only writes the signal's number to a socket pair that the event loop
// reads. One at a time per process; the default actions come back when it goes.
class StopSignals : public QObject
{
public:
    using Handler = std::function<void(int signal)>;

    explicit StopSignals(Handler onSignal, QObject *parent = nullptr);
    ~StopSignals() override;

    // False when the socket pair could not be made: the signals keep their default actions.
    bool ok() const { return m_notifier != nullptr; }
    static const char *name(int signal);

private:
    void drain();

    Handler m_onSignal;
    QSocketNotifier *m_notifier = nullptr;
};
