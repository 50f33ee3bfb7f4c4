/*
 * Gives QML one lasting object that looks the scoped controllers up on each call instead of
 * keeping them.
 */
#include "features/notifications/inbox_qml.h"

#include "features/notifications/notification_settings_controller.h"
#include "features/notifications/notifications_controller.h"

InboxQml *InboxQml::create(QQmlEngine *, QJSEngine *)
{
    static auto *instance = new InboxQml();
    // Otherwise the engine could delete the object that the static pointer still holds.
    QJSEngine::setObjectOwnership(instance, QJSEngine::CppOwnership);
    return instance;
}

NotificationsController *InboxQml::controller() const { return NotificationsController::scoped(); }

NotificationSettingsController *InboxQml::settings() const { return NotificationSettingsController::scoped(); }
