/*
 * Creates the services behind the location, scanner and print channels and binds each one to its
 * method channel on the registry passed in. The scanner service is also handed its two event
 * channels, through which it can send.
 */
#include "runner/device_services.h"

#include "core/platform/channels.h"
#include "runner/location_service.h"
#include "runner/print_service.h"
#include "runner/scanner_service.h"
#include "runner/service_support.h"

namespace DeviceServices {

void registerLocation(ChannelRegistry &r)
{
    // The empty factory makes the service use Qt's default position source.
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

} // namespace DeviceServices
