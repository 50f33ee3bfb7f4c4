#pragma once

class ChannelRegistry;
class QWindow;

// Registers every native platform service on the registry, in the fixed order. Dialogs
// the services open sit on the given window (may be null).
void registerNativeServices(ChannelRegistry &registry, QWindow *window);
