#include "core/net/image_loader.h"
#include "core/net/network_end.h"
#include "core/utils/app_config.h"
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
#include <QTimer>

#include <QCoro/QCoroNetworkReply>
#include <QCoro/QCoroSignal>

#include <algorithm>
#include <functional>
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
    // Each redirect is checked as the first address was (see fetch).
    r.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    r.setMaximumRedirectsAllowed(5);
    r.setTransferTimeout(timeoutMs);
    return r;
}

// A disk cache that keeps only answers whose declared length is within the byte cap: the
// cache writes while bytes arrive, so an answer of unknown length is never written.
class BoundedDiskCache : public QNetworkDiskCache
{
public:
    BoundedDiskCache(std::function<qint64()> cap, QObject *parent) : QNetworkDiskCache(parent), m_cap(std::move(cap)) {}

    QIODevice *prepare(const QNetworkCacheMetaData &meta) override
    {
        qint64 length = -1;
        for (const auto &header : meta.rawHeaders()) {
            if (header.first.compare("content-length", Qt::CaseInsensitive) == 0) {
                bool ok = false;
                length = header.second.trimmed().toLongLong(&ok);
                if (!ok)
                    length = -1;
            }
        }
        if (length < 0 || length > m_cap())
            return nullptr;
        return QNetworkDiskCache::prepare(meta);
    }

private:
    std::function<qint64()> m_cap;
};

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

void ImageLoader::_renewNetwork(QNetworkAccessManager *abandoned)
{
    // As the service client does: an answer abandoned half-way can hold the manager's network
    // thread, and every later load with it.
    if (!m_nam || abandoned != m_nam)
        return;
    const QString dir = cacheDirectory();
    m_nam = new QNetworkAccessManager(this);
    setCacheDirectory(dir);
    retireNetworkManager(abandoned);
}

void ImageLoader::setCacheDirectory(const QString &dir)
{
    auto *cache = new BoundedDiskCache([this] { return m_maxBytes; }, this);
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
    // The rule of the service base: https, or http to a loopback host; no other scheme.
    return url.isValid() && AppConfig::checkBase(url.toString(QUrl::FullyEncoded)).isEmpty();
}

QCoro::Task<QImage> ImageLoader::fetch(QString address)
{
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    if (!allowed(url) || !m_nam) {
        qCInfo(lcImage).noquote() << "address refused:" << url.toDisplayString();
        co_return QImage();
    }

    enum class Stop { None, TooLarge, Late, Refused };
    struct Progress
    {
        QByteArray bytes;
        Stop stop = Stop::None;
        bool headed = false; // the header section is in
    };
    const qint64 cap = m_maxBytes;
    auto got = std::make_shared<Progress>();
    QNetworkAccessManager *const nam = m_nam;
    QPointer<QNetworkReply> reply = nam->get(_request(url, m_timeoutMs));
    QNetworkReply *raw = reply.data();
    // Qt holds at most one byte over the cap unread; the rest waits in the socket.
    raw->setReadBufferSize(cap + 1);
    const auto stop = [raw, got](Stop why) {
        if (got->stop != Stop::None)
            return;
        got->stop = why;
        got->bytes.clear();
        if (!raw->isFinished())
            raw->abort();
    };
    const auto take = [raw, got, cap, stop] {
        if (got->stop != Stop::None || !raw->isOpen())
            return;
        got->bytes += raw->read(cap + 1 - got->bytes.size());
        if (got->bytes.size() > cap)
            stop(Stop::TooLarge);
    };
    connect(raw, &QNetworkReply::metaDataChanged, raw, [raw, cap, stop, got] {
        got->headed = true;
        const QVariant length = raw->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > cap)
            stop(Stop::TooLarge);
    });
    connect(raw, &QNetworkReply::readyRead, raw, take);
    connect(raw, &QNetworkReply::redirected, raw, [raw, stop](const QUrl &target) {
        if (allowed(target))
            emit raw->redirectAllowed();
        else
            stop(Stop::Refused);
    });
    QTimer::singleShot(m_deadlineMs, Qt::PreciseTimer, raw, [stop] { stop(Stop::Late); });

    if (!raw->isFinished())
        co_await raw;
    if (!reply)
        co_return QImage();
    reply->deleteLater();
    take(); // what arrived with the end
    // Given up inside the header section (by us, or by the inactivity limit): the network
    // thread can go on reading those headers, so later loads take a fresh manager. A body
    // given up on is closed by the abort.
    if (!got->headed && (got->stop != Stop::None || reply->error() == QNetworkReply::OperationCanceledError))
        _renewNetwork(nam);

    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    switch (got->stop) {
    case Stop::TooLarge:
        qCWarning(lcImage).noquote() << "larger than" << cap << "bytes, left out:" << url.toDisplayString();
        co_return QImage();
    case Stop::Late:
        qCWarning(lcImage).noquote() << "load failed: not done within" << m_deadlineMs << "ms:" << url.toDisplayString();
        co_return QImage();
    case Stop::Refused:
        qCWarning(lcImage).noquote() << "load failed: redirected to a refused address:" << url.toDisplayString();
        co_return QImage();
    case Stop::None:
        break;
    }
    if (reply->error() != QNetworkReply::NoError || status < 200 || status >= 300) {
        qCWarning(lcImage).noquote() << "load failed:" << url.toDisplayString() << status << reply->errorString();
        co_return QImage();
    }
    QImage image = decode(got->bytes, m_maxPixels);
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
    if (const QImage *kept = m_once.object(key))
        co_return QImage(*kept);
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
    // Counted as its pixels and its address; one too large for the whole budget is not kept.
    m_once.insert(key, new QImage(image), image.sizeInBytes() + key.size() * qsizetype(sizeof(QChar)) + 64);
    done.resolve(image);
    emit settled(key);
    co_return QImage(image);
}
