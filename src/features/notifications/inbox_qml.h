#pragma once

#include "features/notifications/notification_settings_controller.h"
#include "features/notifications/notifications_controller.h"

#include <QObject>
#include <QQmlEngine>

// QML face of the inbox and its settings: the scoped controllers, found or created.
class InboxQml : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(Inbox)
    QML_SINGLETON
public:
    static InboxQml *create(QQmlEngine *, QJSEngine *);

    Q_INVOKABLE NotificationsController *controller() const;
    Q_INVOKABLE NotificationSettingsController *settings() const;

private:
    explicit InboxQml(QObject *parent = nullptr) : QObject(parent) {}
};
