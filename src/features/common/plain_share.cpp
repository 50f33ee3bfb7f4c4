/*
 * Starts a platform channel call for a text and returns without waiting; both entry points share
 * one coroutine that logs a PlatformException at debug level.
 */
#include "features/common/plain_share.h"

#include "core/platform/channels.h"
#include "core/utils/detached.h"
#include "core/utils/log.h"

namespace {
// The strings are taken by value because the coroutine can outlive the caller's references once it
// suspends.
QCoro::Task<void> callQuietly(QString channel, QString method, QString text)
{
    const QVariantMap args{{QStringLiteral("text"), text}};
    try {
        co_await ChannelRegistry::I().invoke(channel, method, args);
    } catch (const PlatformException &e) {
        qCDebug(lcShell).noquote() << method + " failed: " + e.code();
    }
}
} // namespace

void PlainShare::copy(const QString &text)
{
    runDetached(callQuietly(QString::fromLatin1(Channels::Clipboard), QStringLiteral("setText"), text),
                QStringLiteral("clipboard"));
}

void PlainShare::share(const QString &text)
{
    runDetached(callQuietly(QString::fromLatin1(Channels::Share), QStringLiteral("shareText"), text),
                QStringLiteral("share"));
}
