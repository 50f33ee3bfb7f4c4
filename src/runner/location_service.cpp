// Channel "morvelta/location": the computer's position through Qt Positioning. Without a
// position source location services count as off: "serviceEnabled" answers false and the
// other methods fail with "unavailable"; an unknown method fails with "not_implemented".
//
//   serviceEnabled    {}             -> bool: there is a source and it offers some method
//   checkPermission   {}             -> "granted", or "denied" after the source refused access
//   requestPermission {}             -> "granted": the desktop asks (if at all) when the
//                                       position is read, so a refused access is tried again
//   currentPosition   {timeoutMs?}   -> {lat, lng, accuracy, mocked: false, timestamp}
//                                       accuracy in metres, -1 when the source gives none;
//                                       timestamp in ms since the epoch.
//                                       Fails "timeout" (message says "timeout") when no fix
//                                       came in time (30 s when timeoutMs is absent), "denied"
//                                       (message says "permission denied") when the source
//                                       refused access, "unavailable" otherwise.
#include "runner/location_service.h"
#include "core/utils/log.h"

#include "core/platform/channels.h"
#include "runner/service_support.h"

#include <QGeoPositionInfoSource>
#include <QTimer>

using namespace ServiceSupport;

namespace {
const QString _channel = QString::fromLatin1(Channels::Location);

QVariantMap _fix(const QGeoPositionInfo &info)
{
    const double accuracy = info.hasAttribute(QGeoPositionInfo::HorizontalAccuracy)
                                ? info.attribute(QGeoPositionInfo::HorizontalAccuracy)
                                : -1.0;
    return {{QStringLiteral("lat"), info.coordinate().latitude()},
            {QStringLiteral("lng"), info.coordinate().longitude()},
            {QStringLiteral("accuracy"), accuracy},
            {QStringLiteral("mocked"), false},
            {QStringLiteral("timestamp"), info.timestamp().isValid() ? info.timestamp().toMSecsSinceEpoch() : 0}};
}
} // namespace

LocationService::LocationService(SourceFactory factory, QObject *parent) : QObject(parent), m_factory(std::move(factory))
{
    if (!m_factory)
        m_factory = [](QObject *p) { return QGeoPositionInfoSource::createDefaultSource(p); };
}

QGeoPositionInfoSource *LocationService::source()
{
    if (!m_created) {
        m_created = true;
        m_source = m_factory(this);
        if (!m_source)
            qCDebug(lcLocation) << "no position source; available:" << QGeoPositionInfoSource::availableSources();
    }
    return m_source;
}

QCoro::Task<QVariant> LocationService::handle(QString method, QVariant args)
{
    const bool known = method == QLatin1String("serviceEnabled") || method == QLatin1String("checkPermission")
                       || method == QLatin1String("requestPermission") || method == QLatin1String("currentPosition");
    if (!known)
        notImplemented(_channel, method);
    QGeoPositionInfoSource *src = source();
    // A computer without any position source has location services off.
    if (method == QLatin1String("serviceEnabled"))
        co_return src && src->supportedPositioningMethods() != QGeoPositionInfoSource::NoPositioningMethods;
    if (!src)
        unavailable(_channel, method, QStringLiteral("no position source on this computer"));

    if (method == QLatin1String("checkPermission"))
        co_return m_denied ? QStringLiteral("denied") : QStringLiteral("granted");
    if (method == QLatin1String("requestPermission")) {
        m_denied = false;
        co_return QStringLiteral("granted");
    }
    co_return co_await currentPosition(args.toMap());
}

QCoro::Task<QVariant> LocationService::currentPosition(QVariantMap args)
{
    const QString method = QStringLiteral("currentPosition");
    int timeoutMs = args.value(QStringLiteral("timeoutMs")).toInt();
    if (timeoutMs <= 0)
        timeoutMs = DefaultTimeoutMs;

    QPointer<LocationService> self(this);
    QGeoPositionInfoSource *src = m_source;
    auto *pending = new Pending(this);
    connect(src, &QGeoPositionInfoSource::positionUpdated, pending, [pending](const QGeoPositionInfo &info) {
        if (info.isValid())
            pending->resolve(_fix(info));
    });
    connect(src, &QGeoPositionInfoSource::errorOccurred, pending, [this, pending](QGeoPositionInfoSource::Error e) {
        switch (e) {
        case QGeoPositionInfoSource::NoError:
            return;
        case QGeoPositionInfoSource::UpdateTimeoutError:
            pending->reject(PlatformException(QStringLiteral("timeout"), QStringLiteral("location timeout")));
            return;
        case QGeoPositionInfoSource::AccessError:
            m_denied = true;
            pending->reject(PlatformException(QStringLiteral("denied"), QStringLiteral("location permission denied")));
            return;
        default:
            pending->reject(PlatformException(ChannelCodes::Unavailable, QStringLiteral("location source failed")));
        }
    });
    // The source's own time-out may never come; this one always does.
    auto *guard = new QTimer(pending);
    guard->setSingleShot(true);
    connect(guard, &QTimer::timeout, pending, [pending] {
        pending->reject(PlatformException(QStringLiteral("timeout"), QStringLiteral("location timeout")));
    });
    guard->start(timeoutMs + 500);
    src->requestUpdate(timeoutMs);

    QPointer<Pending> p(pending);
    QVariant fix;
    try {
        fix = co_await wait(p);
    } catch (...) {
        if (p)
            p->deleteLater();
        throw;
    }
    if (p)
        p->deleteLater();
    if (!self)
        unavailable(_channel, method, QStringLiteral("the service has stopped"));
    co_return fix;
}
