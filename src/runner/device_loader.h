#pragma once

// The device services (location, scanner, print) live in a module, libmorvelta_devices, that
// is loaded the first time one of their channels is called: until then their channels hold
// stand-ins. A stand-in loads the module (once per process), has it register the real
// services on the registry in its place, then hands the same call to the real handler. When
// the module cannot be loaded, the call fails with "unavailable" and the loader's reason.
// The scanner's event channels exist from the start, so listeners connect before the module
// loads.

#include <QString>

class ChannelRegistry;

namespace DeviceLoader {

// The module's registration function: registers the three services on the registry.
using Entry = void (*)(ChannelRegistry *registry);
inline constexpr auto EntrySymbol = "morvelta_register_devices";

// Registers the stand-in of a device channel (its event channels are the caller's).
void registerStandIn(ChannelRegistry &r, const QString &channel);

// The module's file: next to the executable, or in the bundle's Frameworks folder on macOS.
QString defaultPath();
// Where stand-ins called from now on load the module from ("" = the default). Tests.
void setPath(const QString &path);

} // namespace DeviceLoader
