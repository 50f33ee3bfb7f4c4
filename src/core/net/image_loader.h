#pragma once

#include <QByteArray>
#include <QCache>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUrl>

#include <QCoro/QCoroTask>

#include "core/utils/completion.h"

class DirectNetwork;
class QNetworkDiskCache;

// Loads images named by the service (store logos, photos), on any host it names: over a
// connection pool of its own (our HTTP/1.1 transport, on the event loop: no network thread,
// header sections capped, an abort closes the connection), never with the session's headers or
// cookies, only over https (plain http for loopback hosts), with a size cap on the bytes
// (checked on the declared length and while receiving; the disk cache keeps only complete
// answers within it), a cap on the pixels, an inactivity limit and a total deadline from start
// to finish. Answers are kept in a disk cache and used again as HTTP caching allows (fresh by
// max-age, Expires or last change; otherwise asked again with If-None-Match and
// If-Modified-Since, a 304 taking the kept copy). Redirects are followed up to five, each
// checked and looked up in the cache as the first address. Failures never throw: they give a
// null image.
class ImageLoader : public QObject
{
    Q_OBJECT
public:
    static constexpr qint64 kMaxBytes = 2 * 1024 * 1024;
    // A small file can still unpack to a huge picture: its size is read from the header
    // before anything is decoded (4096 × 2048 pixels at most, 32 MB decoded).
    static constexpr qint64 kMaxPixels = 4096LL * 2048;
    // Inactivity limit, and the limit on the whole load however steadily bytes arrive.
    static constexpr int kTimeoutMs = 15000;
    static constexpr int kDeadlineMs = 30000;
    static constexpr qint64 kDiskCacheBytes = 50 * 1024 * 1024;
    // What fetchOnce keeps in memory, decoded; the least recently asked for goes first.
    static constexpr qint64 kKeptBytes = 48 * 1024 * 1024;
    static constexpr int kMaxRedirects = 5;

    static ImageLoader &I();

    // The decoded image (decoded once); null when the address is refused (see allowed), the
    // transfer fails or outlasts the deadline, the answer is not 2xx, it is larger than the
    // byte cap, its pixels exceed the pixel cap, or the bytes are not an image. A refused
    // address, or a redirect to one, sends no request there.
    QCoro::Task<QImage> fetch(QString url);
    // As fetch, but an address is tried once while its image, or its failure, is kept in
    // memory (up to keptBytes in all, the least recently asked for dropped first; an image
    // larger than that is not kept). Callers asking for an address already on its way share
    // that load.
    QCoro::Task<QImage> fetchOnce(QString url);
    // Decodes `bytes` when their header shows at most `maxPixels`; else a null image.
    static QImage decode(const QByteArray &bytes, qint64 maxPixels = kMaxPixels);

    // Whether an address may be fetched: https with a host, or http to a loopback host.
    static bool allowed(const QUrl &url);

    qint64 maxBytes() const { return m_maxBytes; }
    void setMaxBytes(qint64 bytes) { m_maxBytes = bytes; }
    qint64 maxPixels() const { return m_maxPixels; }
    void setMaxPixels(qint64 pixels) { m_maxPixels = pixels; }
    void setTimeoutMs(int ms) { m_timeoutMs = ms; }
    int deadlineMs() const { return m_deadlineMs; }
    void setDeadlineMs(int ms) { m_deadlineMs = ms; }
    qint64 keptBytes() const { return m_once.maxCost(); }
    void setKeptBytes(qint64 bytes) { m_once.setMaxCost(bytes); }
    // Where the disk cache lives (tests point it into their own folder).
    void setCacheDirectory(const QString &dir);
    QString cacheDirectory() const;
    // Forgets what fetchOnce remembered (tests).
    void forget();

signals:
    // A fetchOnce load of `url` ended (its result is in the run memory).
    void settled(const QString &url);

private:
    explicit ImageLoader(QObject *parent = nullptr);
    DirectNetwork *m_nam = nullptr;
    QNetworkDiskCache *m_cache = nullptr;
    qint64 m_maxBytes = kMaxBytes;
    qint64 m_maxPixels = kMaxPixels;
    int m_timeoutMs = kTimeoutMs;
    int m_deadlineMs = kDeadlineMs;
    QCache<QString, QImage> m_once{kKeptBytes}; // a null image: a remembered failure
    QHash<QString, Completion<QImage>> m_loading; // one fetch per address; later callers await it
};
