#include "runner/native_services.h"

#include "core/platform/channels.h"
#include "runner/device_loader.h"
#include "runner/notification_service.h"
#include "runner/service_support.h"
#include "runner/services.h"

#include <QDBusConnection>

namespace Services {

void registerNotifications(ChannelRegistry &r)
{
    // The bus is connected now; the server is asked on the first call.
    auto *service = new NotificationService(QDBusConnection::sessionBus(), r.events(Channels::NotificationTaps), &r);
    ServiceSupport::registerHandler(r, QString::fromLatin1(Channels::Notifications), service);
    r.registerEventChannel(Channels::NotificationTaps);
}

// The device services come from a module loaded on the first call (see device_loader.h).
void registerLocation(ChannelRegistry &r) { DeviceLoader::registerStandIn(r, QString::fromLatin1(Channels::Location)); }

void registerScanner(ChannelRegistry &r)
{
    DeviceLoader::registerStandIn(r, QString::fromLatin1(Channels::Scanner));
    // Served from the start: listeners connect before the module loads.
    r.registerEventChannel(Channels::ScannerCodes);
    r.registerEventChannel(Channels::ScannerPreview);
}

void registerPrint(ChannelRegistry &r) { DeviceLoader::registerStandIn(r, QString::fromLatin1(Channels::Print)); }

} // namespace Services

void registerNativeServices(ChannelRegistry &registry, QWindow *window)
{
    ServiceSupport::setMainWindow(window);
    // The fixed order; services the library uses at start-up come first.
    Services::registerReachability(registry);    // 1
    Services::registerDeviceInfo(registry);      // 2
    Services::registerFilePanels(registry);      // 3
    Services::registerHostedMessaging(registry); // 4, 5, 6
    Services::registerNotifications(registry);   // 7
    Services::registerLocation(registry);        // 8
    Services::registerScanner(registry);         // 9
    Services::registerPrint(registry);           // 10
    Services::registerShare(registry);           // 11
    Services::registerSqlite(registry);          // 12
    Services::registerUrlLauncher(registry);     // 13
    // Desktop services the library reaches beyond those.
    Services::registerClipboard(registry);
    Services::registerSecureStore(registry);
    Services::registerAppearance(registry);
    Services::registerLifecycle(registry);
}
