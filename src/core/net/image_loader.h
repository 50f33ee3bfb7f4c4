#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUrl>

#include <QCoro/QCoroTask>

class QNetworkAccessManager;
class QNetworkDiskCache;

// Loads images named by the service (store logos, photos): through a network manager of its
// own with a disk cache, never with the session's headers or cookies, only over http(s),
// with a size cap. Failures never throw: they give empty bytes.
class ImageLoader : public QObject
{
    Q_OBJECT
public:
    static constexpr qint64 kMaxBytes = 2 * 1024 * 1024;
    static constexpr int kTimeoutMs = 15000;
    static constexpr qint64 kDiskCacheBytes = 50 * 1024 * 1024;

    static ImageLoader &I();

    // The image file's bytes; empty when the address is not http(s), the transfer fails,
    // the answer is not 2xx, it is larger than the cap, or the bytes are not an image.
    QCoro::Task<QByteArray> fetch(QString url);
    // As fetch, but each address is tried at most once per run: its bytes, or its failure,
    // are kept in memory. Callers asking for an address already on its way share that load.
    QCoro::Task<QByteArray> fetchOnce(QString url);

    // Whether an address may be fetched: http or https with a host.
    static bool allowed(const QUrl &url);

    qint64 maxBytes() const { return m_maxBytes; }
    void setMaxBytes(qint64 bytes) { m_maxBytes = bytes; }
    void setTimeoutMs(int ms) { m_timeoutMs = ms; }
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

    QNetworkAccessManager *m_nam = nullptr;
    QNetworkDiskCache *m_cache = nullptr;
    qint64 m_maxBytes = kMaxBytes;
    int m_timeoutMs = kTimeoutMs;
    QHash<QString, QByteArray> m_once; // empty bytes: a remembered failure
    QSet<QString> m_loading;
};
