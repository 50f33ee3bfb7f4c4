#include "core/push/device_identity.h"
#include "core/utils/log.h"

#include "core/platform/channels.h"
#include "core/storage/app_storage.h"
#include "core/utils/detached.h"
#include "core/utils/json_read.h"

#include <QDebug>
#include <QRandomGenerator>
#include <QStringList>

#include <optional>

namespace {
std::optional<DeviceInfo> &cached()
{
    static std::optional<DeviceInfo> info;
    return info;
}

DeviceInfo describe(const QString &model, const QString &version)
{
    return {QStringLiteral("macos"), QStringLiteral("macos_app"), model, version};
}
} // namespace

QString DeviceIdentity::installationId()
{
    const QString stored = AppStorage::installationId();
    if (stored.size() >= 16)
        return stored;
    static const char digits[] = "0123456789abcdef";
    QString id;
    id.reserve(16);
    for (int i = 0; i < 16; ++i)
        id.append(QLatin1Char(digits[QRandomGenerator::system()->bounded(16)]));
    runDetached(AppStorage::setInstallationId(id), QStringLiteral("installation id"));
    return id;
}

QString DeviceIdentity::osVersion(const QString &systemVersion)
{
    const QStringList parts = systemVersion.trimmed().split(QLatin1Char('.'), Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return {};
    const QString minor = parts.size() > 1 ? parts.at(1) : QStringLiteral("0");
    return QStringLiteral("macOS ") + parts.at(0) + u'.' + minor;
}

QCoro::Task<DeviceInfo> DeviceIdentity::info()
{
    // Copies: returning the cached value itself would move it away.
    if (cached())
        co_return DeviceInfo(*cached());
    const QString ch = QString::fromLatin1(Channels::DeviceInfo);
    const QString method = QStringLiteral("info");
    QString model;
    QString version;
    try {
        const QVariant answer = co_await ChannelRegistry::I().invoke(ch, method, QVariant());
        const QVariantMap a = JsonRead::asMap(answer);
        model = JsonRead::str(a, QStringLiteral("model"));
        version = osVersion(JsonRead::str(a, QStringLiteral("systemVersion")));
    } catch (const PlatformException &e) {
        qCDebug(lcDevice).noquote() << "info failed: " + e.code();
    } catch (const std::exception &e) {
        qCDebug(lcDevice).noquote() << "info failed: " + QString::fromUtf8(e.what());
    }
    if (!cached())
        cached() = describe(model, version);
    co_return DeviceInfo(*cached());
}

QString DeviceInfo::label() const
{
    QString kind;
    if (client == QLatin1String("android_app"))
        kind = QStringLiteral("Android");
    else if (client == QLatin1String("ios_app"))
        kind = QStringLiteral("iPhone");
    else if (client == QLatin1String("ipad_app"))
        kind = QStringLiteral("iPad");
    else if (client == QLatin1String("macos_app"))
        kind = QStringLiteral("Mac");
    else if (client == QLatin1String("windows_app"))
        kind = QStringLiteral("Windows");
    else if (client == QLatin1String("linux_app"))
        kind = QStringLiteral("Linux");
    else
        kind = platform;
    return model.isEmpty() ? kind : kind + QStringLiteral(" · ") + model;
}

QCoro::Task<QString> DeviceIdentity::label()
{
    const DeviceInfo i = co_await info();
    co_return i.label();
}

void DeviceIdentity::resetForTests() { cached().reset(); }
