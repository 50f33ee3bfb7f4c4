#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QString>

#include <QCoro/QCoroTask>

// The start decision behind the splash: ping the service, then maintenance, required
// update, the shell or sign-in. The splash stays at least 1,100 ms, and a decision never
// navigates once its splash is no longer the current route.
class SplashController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString decision READ decision NOTIFY decided)
public:
    explicit SplashController(QObject *parent = nullptr);

    // Starts the decision once (the page's set-up); later calls do nothing.
    Q_INVOKABLE void start();
    // The decision itself; what it does not handle reaches the caller.
    QCoro::Task<void> run();

    // The route chosen ("" while undecided; "/maintenance" or "/update" also when taken
    // from the ping; "-" when it stopped without navigating).
    QString decision() const { return m_decision; }

    // Timings (tests shorten them).
    static int minDisplayMs();
    static int pingLimitMs();
    static void setTimings(int minDisplayMs, int pingLimitMs);

signals:
    void decided(const QString &route);

private:
    QCoro::Task<void> waitMinimum(qint64 startedNs);
    void finish(const QString &route);

    bool m_started = false;
    int m_entry = 0;
    QString m_decision;
};
