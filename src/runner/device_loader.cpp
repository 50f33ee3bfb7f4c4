#include "runner/device_loader.h"

#include "core/platform/channels.h"
#include "runner/service_support.h"

#include <QCoreApplication>
#include <QDir>
#include <QHash>
#include <QLibrary>
#include <QMutex>
#include <QPointer>

namespace DeviceLoader {

namespace {
struct Loaded
{
    Entry entry = nullptr;
    QString error;
};

QMutex &_mutex()
{
    static QMutex m;
    return m;
}

QString &_path()
{
    static QString p;
    return p;
}

QString _currentPath()
{
    QMutexLocker lock(&_mutex());
    return _path().isEmpty() ? defaultPath() : _path();
}

// Loads a module file once for the life of the process (never unloaded: the services'
// objects and code stay in use); later calls answer what the first one found.
Loaded _load(const QString &path)
{
    static QHash<QString, Loaded> loaded;
    QMutexLocker lock(&_mutex());
    if (const auto it = loaded.constFind(path); it != loaded.constEnd())
        return *it;
    Loaded l;
    QLibrary lib(path);
    // Every symbol bound now: one the executable lacks fails the load, not a later call.
    lib.setLoadHints(QLibrary::ResolveAllSymbolsHint);
    if (!lib.load())
        l.error = lib.errorString();
    else if (!(l.entry = reinterpret_cast<Entry>(lib.resolve(EntrySymbol))))
        // QLibrary gives no reason for a missing symbol.
        l.error = QStringLiteral("%1 has no %2").arg(lib.fileName(), QString::fromLatin1(EntrySymbol));
    loaded.insert(path, l);
    return l;
}

// Set while a stand-in hands its call on: a stand-in entered then was not replaced.
thread_local bool t_forwarding = false;

QCoro::Task<QVariant> _standIn(QPointer<ChannelRegistry> registry, QString channel, QString method, QVariant args)
{
    if (t_forwarding)
        ServiceSupport::unavailable(channel, method, QStringLiteral("the device module does not serve this channel"));
    const QString path = _currentPath();
    const Loaded l = _load(path);
    if (!l.entry)
        ServiceSupport::unavailable(channel, method,
                                    QStringLiteral("the device module could not be loaded: ") + l.error);
    if (!registry)
        ServiceSupport::unavailable(channel, method, QStringLiteral("the registry is gone"));
    l.entry(registry.data());
    // The registry starts the real handler at once; only that first step runs flagged.
    t_forwarding = true;
    QCoro::Task<QVariant> call = registry->invoke(channel, std::move(method), std::move(args));
    t_forwarding = false;
    co_return co_await std::move(call);
}
} // namespace

void registerStandIn(ChannelRegistry &r, const QString &channel)
{
    QPointer<ChannelRegistry> registry(&r);
    r.registerMethodChannel(channel, [registry, channel](QString method, QVariant args) {
        return _standIn(registry, channel, std::move(method), std::move(args));
    });
}

QString defaultPath()
{
    const QString name = QStringLiteral("libmorvelta_devices.so");
#ifdef Q_OS_MACOS
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../Frameworks/") + name);
#else
    return QDir(QCoreApplication::applicationDirPath()).filePath(name);
#endif
}

void setPath(const QString &path)
{
    QMutexLocker lock(&_mutex());
    _path() = path;
}

} // namespace DeviceLoader
