#include "core/net/image_loader.h"
#include "core/utils/log.h"

#include <QBuffer>
#include <QDebug>
#include <QDir>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QStandardPaths>

#include <QCoro/QCoroNetworkReply>
#include <QCoro/QCoroSignal>

#include <memory>

namespace {
QString _defaultCacheDir()
{
    QString base = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    if (base.isEmpty())
        base = QDir::tempPath() + QStringLiteral("/morvelta-cache");
    return base + QStringLiteral("/images");
}

QNetworkRequest _request(const QUrl &url, int timeoutMs)
{
    QNetworkRequest r(url);
    r.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::PreferCache);
    r.setAttribute(QNetworkRequest::CacheSaveControlAttribute, true);
    r.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    r.setMaximumRedirectsAllowed(5);
    r.setTransferTimeout(timeoutMs);
    return r;
}

// Whether the bytes decode as an image (within Qt's allocation limit).
bool _isImage(const QByteArray &bytes)
{
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    return !reader.read().isNull();
}
} // namespace

ImageLoader &ImageLoader::I()
{
    static ImageLoader *instance = new ImageLoader();
    return *instance;
}

ImageLoader::ImageLoader(QObject *parent) : QObject(parent)
{
    // A manager of its own: no session headers, no shared cookies.
    m_nam = new QNetworkAccessManager(this);
    setCacheDirectory(_defaultCacheDir());
}

void ImageLoader::setCacheDirectory(const QString &dir)
{
    auto *cache = new QNetworkDiskCache(this);
    QDir().mkpath(dir);
    cache->setCacheDirectory(dir);
    cache->setMaximumCacheSize(kDiskCacheBytes);
    m_nam->setCache(cache); // the manager takes it and drops the previous one
    m_cache = cache;
}

QString ImageLoader::cacheDirectory() const { return m_cache ? m_cache->cacheDirectory() : QString(); }

void ImageLoader::forget() { m_once.clear(); }

bool ImageLoader::allowed(const QUrl &url)
{
    if (!url.isValid() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("https") || scheme == QLatin1String("http");
}

QCoro::Task<QByteArray> ImageLoader::fetch(QString address)
{
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    if (!allowed(url))
        co_return QByteArray();

    const qint64 cap = m_maxBytes;
    auto tooLarge = std::make_shared<bool>(false);
    QPointer<QNetworkReply> reply = m_nam->get(_request(url, m_timeoutMs));
    QNetworkReply *raw = reply.data();
    const auto over = [raw, cap, tooLarge](qint64 size) {
        if (size > cap && !*tooLarge) {
            *tooLarge = true;
            raw->abort();
        }
    };
    connect(raw, &QNetworkReply::metaDataChanged, raw, [raw, over] {
        const QVariant length = raw->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid())
            over(length.toLongLong());
    });
    connect(raw, &QNetworkReply::downloadProgress, raw, [over](qint64 received, qint64) { over(received); });

    if (!raw->isFinished())
        co_await raw;
    if (!reply)
        co_return QByteArray();
    reply->deleteLater();

    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (*tooLarge) {
        qCWarning(lcImage).noquote() << "larger than" << cap << "bytes, left out:" << url.toDisplayString();
        co_return QByteArray();
    }
    if (reply->error() != QNetworkReply::NoError || status < 200 || status >= 300) {
        qCWarning(lcImage).noquote() << "load failed:" << url.toDisplayString() << status << reply->errorString();
        co_return QByteArray();
    }
    const QByteArray bytes = reply->read(cap + 1);
    if (bytes.size() > cap) {
        qCWarning(lcImage).noquote() << "larger than" << cap << "bytes, left out:" << url.toDisplayString();
        co_return QByteArray();
    }
    if (!_isImage(bytes)) {
        qCWarning(lcImage).noquote() << "not an image:" << url.toDisplayString();
        co_return QByteArray();
    }
    co_return bytes;
}

QCoro::Task<QByteArray> ImageLoader::fetchOnce(QString address)
{
    const QString key = address.trimmed();
    if (key.isEmpty())
        co_return QByteArray();
    QPointer<ImageLoader> self(this);
    while (m_loading.contains(key)) {
        co_await qCoro(this, &ImageLoader::settled);
        if (!self)
            co_return QByteArray();
    }
    if (const auto it = m_once.constFind(key); it != m_once.constEnd())
        co_return it.value();

    m_loading.insert(key);
    const QByteArray bytes = co_await fetch(key);
    if (!self)
        co_return bytes;
    m_loading.remove(key);
    m_once.insert(key, bytes);
    emit settled(key);
    co_return bytes;
}
