#pragma once

class ChannelRegistry;

// One registration function per native service; each registers its method channel and
// then its event channels. Service objects live as children of the registry.
namespace Services {
void registerReachability(ChannelRegistry &r);
void registerDeviceInfo(ChannelRegistry &r);
void registerFilePanels(ChannelRegistry &r);
void registerHostedMessaging(ChannelRegistry &r);
void registerNotifications(ChannelRegistry &r);
void registerLocation(ChannelRegistry &r);
void registerScanner(ChannelRegistry &r);
void registerPrint(ChannelRegistry &r);
void registerShare(ChannelRegistry &r);
void registerSqlite(ChannelRegistry &r);
void registerUrlLauncher(ChannelRegistry &r);
void registerClipboard(ChannelRegistry &r);
void registerSecureStore(ChannelRegistry &r);
void registerAppearance(ChannelRegistry &r);
void registerLifecycle(ChannelRegistry &r);
}
