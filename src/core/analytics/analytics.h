#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>

#include <QCoro/QCoroTask>

// Reports each route change of the navigators as a screen view to the hosted service's
// analytics. Only while the messaging service is set up; every failure of the analytics
// channel (it answers "not_configured" where the build has none) is swallowed quietly.
class AnalyticsObserver : public QObject
{
    Q_OBJECT
public:
    explicit AnalyticsObserver(QObject *parent = nullptr);
    // The screen views sent so far (their route paths).
    QStringList reported() const { return m_reported; }

private:
    void report(const QVariantMap &entry);
    QStringList m_reported;
};

class Analytics
{
public:
    // The messaging service has a set-up instance.
    static bool ready();
    // One observer while ready, else none.
    static QList<QObject *> observers();
    // Starts reporting (once) when ready.
    static void install();
    // Sends one screen view; failures are swallowed.
    static QCoro::Task<void> screenView(QString name);
    // Drops the observer (tests).
    static void resetForTests();
};
