#pragma once

class ChannelRegistry;
class QWindow;

// Registers every native platform service on the registry, in the fixed order.
void registerNativeServices(ChannelRegistry &registry, QWindow *window);
