#include "runner/native_services.h"

#include "core/platform/channels.h"
#include "runner/services.h"

#include <QWindow>

void registerNativeServices(ChannelRegistry &registry, QWindow *window)
{
    // The order is fixed; services the library uses at start-up come first.
    Services::registerReachability(registry);   // 1
    Services::registerDeviceInfo(registry);     // 2
    Services::registerFilePanels(registry, window); // 3
    Services::registerHostedMessaging(registry); // 4, 5, 6
    Services::registerNotifications(registry);  // 7
    Services::registerLocation(registry);       // 8
    Services::registerScanner(registry);        // 9
    Services::registerPrint(registry, window);  // 10
    Services::registerShare(registry, window);  // 11
    Services::registerSqlite(registry);         // 12
    Services::registerUrlLauncher(registry);    // 13
    // Desktop services the library reaches beyond those.
    Services::registerClipboard(registry);
    Services::registerSecureStore(registry);
    Services::registerAppearance(registry);
    Services::registerLifecycle(registry);
}
