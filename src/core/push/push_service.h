#pragma once

#include <QObject>
#include <QQmlEngine>

// The notification counters the rest of the interface follows: the unread count (the bell)
// and a change counter that tells the inbox to reload.
class PushService : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(int unread READ unread WRITE setUnread NOTIFY unreadChanged)
    Q_PROPERTY(int bump READ bump NOTIFY bumpChanged)
public:
    static PushService &I();
    static PushService *create(QQmlEngine *, QJSEngine *);

    int unread() const { return m_unread; }
    void setUnread(int value);

    int bump() const { return m_bump; }
    // New notifications are known to have arrived.
    void raiseBump();

signals:
    void unreadChanged();
    void bumpChanged();

private:
    explicit PushService(QObject *parent = nullptr) : QObject(parent) {}

    int m_unread = 0;
    int m_bump = 0;
};
