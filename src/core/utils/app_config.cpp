/*
 * Answers where the service and the site icons are found, trying a run-time override before the
 * build setting. The overrides live in function-local statics shared by the whole process.
 * checkBase() stands apart: it judges the text it is given and neither reads nor changes the
 * settings.
 */
#include "core/utils/app_config.h"

#include <QHostAddress>
#include <QUrl>

#include <optional>

namespace {
QString &overrideBase()
{
    static QString b;
    return b;
}

// Optional, because an empty address is itself a meaningful override; only the absence of a value
// falls back to the build setting.
std::optional<QString> &overrideFavicon()
{
    static std::optional<QString> a;
    return a;
}

QString withSlash(QString b)
{
    if (!b.endsWith(u'/'))
        b += u'/';
    return b;
}
} // namespace

bool AppConfig::devBuild()
{
#ifdef MORVELTA_DEV_BUILD
    return true;
#else
    return false;
#endif
}

QString AppConfig::serviceBase()
{
    // The override got its slash when it was set, so it is returned as it stands.
    if (!overrideBase().isEmpty())
        return overrideBase();
    const QString env = qEnvironmentVariable("MORVELTA_SERVICE_BASE");
    return withSlash(env.isEmpty() ? QStringLiteral(MORVELTA_SERVICE_BASE) : env);
}

void AppConfig::setServiceBase(const QString &base)
{
    // An empty base clears the override; passed through withSlash() it would become "/" and count
    // as set.
    overrideBase() = base.isEmpty() ? QString() : withSlash(base);
}

QString AppConfig::checkBase(const QString &base)
{
    const QUrl url(base, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return QStringLiteral("the service base \"%1\" is not a valid address").arg(base);
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return {};
    if (scheme == QLatin1String("http")) {
        const QString host = url.host().toLower();
        // The name needs its own test, since QHostAddress parses literal addresses and looks no
        // names up.
        if (host == QLatin1String("localhost") || QHostAddress(host).isLoopback())
            return {};
        return QStringLiteral("the service base \"%1\" must use https (http is only for loopback hosts)").arg(base);
    }
    return QStringLiteral("the service base \"%1\" must use https").arg(base);
}

QString AppConfig::faviconService() { return overrideFavicon().value_or(QStringLiteral(MORVELTA_FAVICON_SERVICE)); }

void AppConfig::setFaviconService(const QString &address) { overrideFavicon() = address; }

void AppConfig::resetFaviconService() { overrideFavicon().reset(); }
