#pragma once

class ChannelRegistry;
class QWindow;

namespace Services {
void registerReachability(ChannelRegistry &r);
void registerDeviceInfo(ChannelRegistry &r);
void registerFilePanels(ChannelRegistry &r, QWindow *window);
void registerHostedMessaging(ChannelRegistry &r);
void registerNotifications(ChannelRegistry &r);
void registerLocation(ChannelRegistry &r);
void registerScanner(ChannelRegistry &r);
void registerPrint(ChannelRegistry &r, QWindow *window);
void registerShare(ChannelRegistry &r, QWindow *window);
void registerSqlite(ChannelRegistry &r);
void registerUrlLauncher(ChannelRegistry &r);
void registerClipboard(ChannelRegistry &r);
void registerSecureStore(ChannelRegistry &r);
void registerAppearance(ChannelRegistry &r);
void registerLifecycle(ChannelRegistry &r);
}
