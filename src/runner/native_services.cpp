#include "runner/native_services.h"

#include "core/platform/channels.h"
#include "runner/location_service.h"
#include "runner/notification_service.h"
#include "runner/print_service.h"
#include "runner/scanner_service.h"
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

void registerLocation(ChannelRegistry &r)
{
    auto *service = new LocationService({}, &r);
    ServiceSupport::registerHandler(r, QString::fromLatin1(Channels::Location), service);
}

void registerScanner(ChannelRegistry &r)
{
    auto *service = new ScannerService(r.events(Channels::ScannerCodes), r.events(Channels::ScannerPreview), &r);
    ServiceSupport::registerHandler(r, QString::fromLatin1(Channels::Scanner), service);
    r.registerEventChannel(Channels::ScannerCodes);
    r.registerEventChannel(Channels::ScannerPreview);
}

void registerPrint(ChannelRegistry &r)
{
    auto *service = new PrintService(&r);
    ServiceSupport::registerHandler(r, QString::fromLatin1(Channels::Print), service);
}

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
