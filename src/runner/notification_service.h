#pragma once

#include <QDBusConnection>
#include <QHash>
#include <QObject>
#include <QVariant>

#include <QCoro/QCoroTask>

class EventChannel;

// Local desktop notifications through the freedesktop notification server on the session
// bus. Taps (the server's "default" action) are sent on the taps event channel.
class NotificationService : public QObject
{
    Q_OBJECT
public:
    NotificationService(QDBusConnection bus, EventChannel *taps, QObject *parent = nullptr);

    QCoro::Task<QVariant> handle(QString method, QVariant args);

private slots:
    void onActionInvoked(uint serverId, const QString &action);
    void onClosed(uint serverId, uint reason);

private:
    QCoro::Task<QVariant> call(QString method, QVariantList arguments);
    void listen();
    QCoro::Task<QVariant> show(QVariantMap args);
    QCoro::Task<QVariant> cancelAll();

    QDBusConnection m_bus;
    EventChannel *m_taps;
    bool m_listening = false;
    QHash<qint64, uint> m_serverIds;  // our id -> server id
    QHash<uint, QString> m_payloads;  // server id -> payload
};
