#pragma once

#include <QString>

// Build settings with their run-time overrides.
class AppConfig
{
public:
    static QString version() { return QStringLiteral(MORVELTA_APP_VERSION); }
    static QString platform() { return QStringLiteral(MORVELTA_PLATFORM); }
    static bool devBuild();

    // The service base ending in "/": MORVELTA_SERVICE_BASE when set, else the build setting.
    static QString serviceBase();
    static void setServiceBase(const QString &base);
    // Accepts https:// bases, and http:// only for loopback hosts (127.0.0.1, localhost, ::1).
    // Returns an empty text when acceptable, otherwise why not.
    static QString checkBase(const QString &base);

    // The address the links board asks for a site's small icon, followed by the host name;
    // empty turns site icons off. The build setting, unless a test set another.
    static QString faviconService();
    static void setFaviconService(const QString &address);
    static void resetFaviconService();
};
