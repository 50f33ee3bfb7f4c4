#include "core/net/image_loader.h"
#include "core/net/network_end.h"
#include "core/utils/log.h"

#include <QBuffer>
#include <QDebug>
#include <QDir>
#include <QImageReader>
#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QStandardPaths>

#include <QCoro/QCoroNetworkReply>
#include <QCoro/QCoroSignal>

#include <algorithm>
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

} // namespace

QImage ImageLoader::decode(const QByteArray &bytes, qint64 maxPixels)
{
    QByteArray copy = bytes; // shared, not copied: the buffer only reads
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize size = reader.size(); // from the header, nothing decoded yet
    if (!size.isValid() || size.isEmpty() || qint64(size.width()) * size.height() > maxPixels)
        return {};
    // Also bounds formats whose header understates what decoding allocates.
    reader.setAllocationLimit(int(std::max<qint64>(1, maxPixels * 4 / (1024 * 1024) + 1)));
    return reader.read();
}

ImageLoader &ImageLoader::I()
{
    static ImageLoader *instance = [] {
        auto *made = new ImageLoader();
        // As the service client: the network thread stops before the application ends.
        qAddPostRoutine([] {
            endNetworkManager(ImageLoader::I().m_nam);
        });
        return made;
    }();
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
    if (m_nam)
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

QCoro::Task<QImage> ImageLoader::fetch(QString address)
{
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    if (!allowed(url) || !m_nam)
        co_return QImage();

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
        co_return QImage();
    reply->deleteLater();

    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (*tooLarge) {
        qCWarning(lcImage).noquote() << "larger than" << cap << "bytes, left out:" << url.toDisplayString();
        co_return QImage();
    }
    if (reply->error() != QNetworkReply::NoError || status < 200 || status >= 300) {
        qCWarning(lcImage).noquote() << "load failed:" << url.toDisplayString() << status << reply->errorString();
        co_return QImage();
    }
    const QByteArray bytes = reply->read(cap + 1);
    if (bytes.size() > cap) {
        qCWarning(lcImage).noquote() << "larger than" << cap << "bytes, left out:" << url.toDisplayString();
        co_return QImage();
    }
    QImage image = decode(bytes, m_maxPixels);
    if (image.isNull()) {
        qCWarning(lcImage).noquote() << "not an image, or more than" << m_maxPixels << "pixels:" << url.toDisplayString();
        co_return QImage();
    }
    co_return image;
}

QCoro::Task<QImage> ImageLoader::fetchOnce(QString address)
{
    const QString key = address.trimmed();
    if (key.isEmpty())
        co_return QImage();
    if (const auto it = m_once.constFind(key); it != m_once.constEnd()) {
        const QImage kept = it.value();
        co_return kept;
    }
    if (const auto it = m_loading.constFind(key); it != m_loading.constEnd()) {
        // Awaited through a completion, not the settled signal: a queued signal awaiter freed
        // while a second emission is still queued would be called after it is gone.
        auto waiting = it.value().wait();
        const QImage image = co_await waiting;
        co_return QImage(image);
    }

    QPointer<ImageLoader> self(this);
    Completion<QImage> done;
    m_loading.insert(key, done);
    const QImage image = co_await fetch(key);
    if (!self)
        co_return QImage(image);
    m_loading.remove(key);
    m_once.insert(key, image);
    done.resolve(image);
    emit settled(key);
    co_return QImage(image);
}
