// The device module: the runner loads it the first time a device channel is called. Its
// code uses the executable's copy of the services' helpers (see CMakeLists.txt).
#include "runner/device_loader.h"
#include "runner/device_services.h"

#include <QtGlobal>

#include <type_traits>

extern "C" Q_DECL_EXPORT void morvelta_register_devices(ChannelRegistry *registry)
{
    DeviceServices::registerLocation(*registry);
    DeviceServices::registerScanner(*registry);
    DeviceServices::registerPrint(*registry);
}

// The loader's declaration of the entry and this definition must agree.
static_assert(std::is_same_v<decltype(&morvelta_register_devices), DeviceLoader::Entry>);
