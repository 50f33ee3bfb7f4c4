#pragma once

#include <QObject>
#include <QPointer>
#include <QVariant>

#include <functional>

#include <QCoro/QCoroTask>

class QGeoPositionInfoSource;

// One position fix at a time from Qt Positioning's default source (or the source a test
// supplies). The source is created on first use and kept.
class LocationService : public QObject
{
    Q_OBJECT
public:
    // Makes the position source (parented to the given object); null when there is none.
    using SourceFactory = std::function<QGeoPositionInfoSource *(QObject *parent)>;

    explicit LocationService(SourceFactory factory = {}, QObject *parent = nullptr);

    QCoro::Task<QVariant> handle(QString method, QVariant args);

    // Used when "currentPosition" names no time limit.
    static constexpr int DefaultTimeoutMs = 30000;

private:
    QGeoPositionInfoSource *source();
    QCoro::Task<QVariant> currentPosition(QVariantMap args);

    SourceFactory m_factory;
    QPointer<QGeoPositionInfoSource> m_source;
    bool m_created = false;
    bool m_denied = false;
};
