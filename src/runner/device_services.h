#pragma once

class ChannelRegistry;

// The device services (location, scanner, print), built on Qt Positioning, Qt Multimedia with
// zxing-cpp, Qt PrintSupport with Qt PDF and CUPS. Each registers its method channel and then
// its event channels, replacing whatever handler the channel had.
namespace DeviceServices {
void registerLocation(ChannelRegistry &r);
void registerScanner(ChannelRegistry &r);
void registerPrint(ChannelRegistry &r);
}
