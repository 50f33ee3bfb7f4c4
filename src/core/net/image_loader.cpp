#include "core/net/image_loader.h"
#include "core/net/direct_network.h"
#include "core/net/network_end.h"
#include "core/utils/app_config.h"
#include "core/utils/log.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QElapsedTimer>
#include <QImageReader>
#include <QNetworkDiskCache>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QStandardPaths>
#include <QTimer>

#include <QCoro/QCoroNetworkReply>

#include <algorithm>
#include <memory>
#include <optional>
#include <utility>

namespace {
using Headers = QList<QPair<QByteArray, QByteArray>>;

QString _defaultCacheDir()
{
    QString base = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    if (base.isEmpty())
        base = QDir::tempPath() + QStringLiteral("/morvelta-cache");
    return base + QStringLiteral("/images");
}

QByteArray _value(const Headers &headers, const char *name)
{
    for (const auto &header : headers) {
        if (header.first.compare(name, Qt::CaseInsensitive) == 0)
            return header.second;
    }
    return {};
}

// A date as HTTP headers write it (all three forms); invalid when unreadable.
QDateTime _httpDate(const QByteArray &text)
{
    if (text.isEmpty())
        return {};
    QNetworkRequest parser;
    parser.setRawHeader("Last-Modified", text);
    return parser.header(QNetworkRequest::LastModifiedHeader).toDateTime();
}

// Cache-Control directives by lower-case name.
QHash<QByteArray, QByteArray> _directives(const QByteArray &header)
{
    QHash<QByteArray, QByteArray> out;
    for (const QByteArray &part : header.split(',')) {
        const QByteArray item = part.trimmed();
        const qsizetype eq = item.indexOf('=');
        QByteArray value = eq < 0 ? QByteArray() : item.mid(eq + 1).trimmed();
        if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"'))
            value = value.mid(1, value.size() - 2);
        if (const QByteArray name = item.left(eq < 0 ? item.size() : eq).trimmed().toLower(); !name.isEmpty())
            out.insert(name, value);
    }
    return out;
}

// Whether a kept answer may be used without asking again: before its expiry (max-age or
// Expires when it was kept), or, with neither, while younger than a tenth of the time between
// its last change and its sending.
bool _fresh(const QNetworkCacheMetaData &meta)
{
    const Headers headers = meta.rawHeaders();
    const auto control = _directives(_value(headers, "cache-control"));
    if (control.contains("must-revalidate") || control.contains("no-cache"))
        return false;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    if (meta.expirationDate().isValid())
        return now.secsTo(meta.expirationDate()) >= 0;
    const QDateTime sent = _httpDate(_value(headers, "date"));
    if (!meta.lastModified().isValid() || !sent.isValid())
        return false;
    const qint64 age = std::max({qint64(0), sent.secsTo(now), _value(headers, "age").trimmed().toLongLong()});
    return meta.lastModified().secsTo(sent) / 10 > age;
}

// What the disk cache keeps of an answer: its headers but the connection's, its dates, and
// whether it may be kept at all. A 304 updates the headers of `meta`, the copy kept before.
QNetworkCacheMetaData _toKeep(const QUrl &url, const Headers &answer, int status, QNetworkCacheMetaData meta)
{
    static const QByteArrayList connectionOnly{"connection", "keep-alive", "proxy-authenticate", "proxy-authorization",
                                               "te", "trailers", "transfer-encoding", "upgrade"};
    Headers headers = meta.rawHeaders();
    for (const auto &[name, value] : answer) {
        const QByteArray lower = name.toLower();
        if (connectionOnly.contains(lower) || (status == 304 && lower == "content-length"))
            continue;
        headers.removeIf([&lower](const QPair<QByteArray, QByteArray> &h) { return h.first.toLower() == lower; });
        headers.append({name, value});
    }
    meta.setUrl(url);
    meta.setRawHeaders(headers);
    meta.setLastModified(_httpDate(_value(headers, "last-modified")));
    const auto control = _directives(_value(headers, "cache-control"));
    bool ok = false;
    const qint64 maxAge = control.value("max-age").toLongLong(&ok);
    meta.setExpirationDate(ok ? QDateTime::currentDateTimeUtc().addSecs(maxAge) : _httpDate(_value(headers, "expires")));
    meta.setSaveToDisk(!control.contains("no-store") && !control.contains("no-cache")
                       && _value(headers, "pragma").trimmed().toLower() != "no-cache");
    if (status == 200)
        meta.setAttributes({{QNetworkRequest::HttpStatusCodeAttribute, 200}});
    return meta;
}

// The kept copy's bytes, when there is one within `cap`.
std::optional<QByteArray> _keptBytes(QNetworkDiskCache *cache, const QUrl &url, qint64 cap)
{
    const std::unique_ptr<QIODevice> data(cache ? cache->data(url) : nullptr);
    if (!data || data->size() > cap)
        return std::nullopt;
    return data->readAll();
}

QNetworkRequest _request(const QUrl &url, int timeoutMs, const QNetworkCacheMetaData &kept)
{
    QNetworkRequest r(url);
    // Each redirect is checked, and looked up in the cache, as the first address was.
    r.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    r.setTransferTimeout(timeoutMs);
    // What Qt's own transfer sent: some hosts refuse a request without one.
    r.setRawHeader("User-Agent", "Mozilla/5.0");
    if (kept.isValid()) {
        if (const QByteArray tag = _value(kept.rawHeaders(), "etag"); !tag.isEmpty())
            r.setRawHeader("If-None-Match", tag);
        if (kept.lastModified().isValid())
            r.setHeader(QNetworkRequest::IfModifiedSinceHeader, kept.lastModified());
    }
    return r;
}

enum class Stop { None, TooLarge, Late };

struct Answer
{
    QByteArray bytes;
    Stop stop = Stop::None;
    int status = 0;
    Headers headers;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    QString errorText;
};

// One request: the answer's body up to `cap` bytes, stopped when more comes (declared or
// received) or when `remainingMs` have passed.
QCoro::Task<Answer> _ask(QNetworkAccessManager *nam, QNetworkRequest request, qint64 cap, qint64 remainingMs)
{
    auto got = std::make_shared<Answer>();
    QPointer<QNetworkReply> reply = nam->get(request);
    QNetworkReply *raw = reply.data();
    // At most one byte over the cap is held unread; the rest waits in the socket.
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
    QObject::connect(raw, &QNetworkReply::metaDataChanged, raw, [raw, cap, stop] {
        const int status = raw->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const QVariant length = raw->header(QNetworkRequest::ContentLengthHeader);
        if (status >= 200 && status < 300 && length.isValid() && length.toLongLong() > cap)
            stop(Stop::TooLarge);
    });
    QObject::connect(raw, &QNetworkReply::readyRead, raw, take);
    QTimer::singleShot(std::max<qint64>(0, remainingMs), Qt::PreciseTimer, raw, [stop] { stop(Stop::Late); });

    if (!raw->isFinished())
        co_await raw;
    if (!reply) {
        got->error = QNetworkReply::OperationCanceledError;
        Answer out = *got;
        co_return out;
    }
    take(); // what arrived with the end
    got->status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    got->headers = reply->rawHeaderPairs();
    got->error = reply->error();
    got->errorText = reply->errorString();
    reply->deleteLater();
    Answer out = *got;
    co_return out;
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
        // Open loads end (their coroutines finish) while the application still exists.
        qAddPostRoutine([] {
            QNetworkAccessManager *nam = std::exchange(ImageLoader::I().m_nam, nullptr);
            endNetworkManager(nam);
        });
        return made;
    }();
    return *instance;
}

ImageLoader::ImageLoader(QObject *parent) : QObject(parent)
{
    // A pool of its own: no session headers, no shared cookies.
    m_nam = new DirectNetwork(this);
    setCacheDirectory(_defaultCacheDir());
}

void ImageLoader::setCacheDirectory(const QString &dir)
{
    auto *cache = new QNetworkDiskCache(this);
    QDir().mkpath(dir);
    cache->setCacheDirectory(dir);
    cache->setMaximumCacheSize(kDiskCacheBytes);
    delete m_cache;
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
    QUrl url(address.trimmed(), QUrl::StrictMode);
    if (!allowed(url) || !m_nam) {
        qCInfo(lcImage).noquote() << "address refused:" << url.toDisplayString();
        co_return QImage();
    }
    const QString shown = url.toDisplayString();
    const qint64 cap = m_maxBytes;
    const qint64 maxPixels = m_maxPixels;
    const int deadlineMs = m_deadlineMs;
    const auto decoded = [&shown, maxPixels](const QByteArray &bytes) {
        QImage image = decode(bytes, maxPixels);
        if (image.isNull())
            qCWarning(lcImage).noquote() << "not an image, or more than" << maxPixels << "pixels:" << shown;
        return image;
    };
    QElapsedTimer clock;
    clock.start();
    QPointer<ImageLoader> self(this);
    for (int hop = 0;; ++hop) {
        const QPointer<QNetworkDiskCache> cache = m_cache;
        QNetworkCacheMetaData kept = cache ? cache->metaData(url) : QNetworkCacheMetaData();
        std::optional<QByteArray> keptBytes;
        if (kept.isValid() && kept.saveToDisk())
            keptBytes = _keptBytes(cache, url, cap);
        if (!keptBytes)
            kept = QNetworkCacheMetaData();
        else if (_fresh(kept))
            co_return decoded(*keptBytes);
        if (!m_nam)
            co_return QImage();

        const Answer answer = co_await _ask(m_nam, _request(url, m_timeoutMs, kept), cap, deadlineMs - clock.elapsed());
        if (!self)
            co_return QImage();
        switch (answer.stop) {
        case Stop::TooLarge:
            qCWarning(lcImage).noquote() << "larger than" << cap << "bytes, left out:" << shown;
            co_return QImage();
        case Stop::Late:
            qCWarning(lcImage).noquote() << "load failed: not done within" << deadlineMs << "ms:" << shown;
            co_return QImage();
        case Stop::None:
            break;
        }
        const int status = answer.status;
        const QByteArray location = _value(answer.headers, "location");
        const bool redirect = status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
        if (answer.error == QNetworkReply::NoError && redirect && !location.isEmpty()) {
            const QUrl target = url.resolved(QUrl::fromEncoded(location.trimmed()));
            if (hop >= kMaxRedirects) {
                qCWarning(lcImage).noquote() << "load failed: more than" << kMaxRedirects << "redirects:" << shown;
                co_return QImage();
            }
            if (!allowed(target)) {
                qCWarning(lcImage).noquote() << "load failed: redirected to a refused address:" << shown;
                co_return QImage();
            }
            url = target;
            continue;
        }
        if (answer.error == QNetworkReply::NoError && status == 304 && kept.isValid()) {
            // Unchanged: the kept copy, with the headers it came with now.
            if (cache)
                cache->updateMetaData(_toKeep(url, answer.headers, status, kept));
            co_return decoded(*keptBytes);
        }
        if (answer.error != QNetworkReply::NoError || status < 200 || status >= 300) {
            qCWarning(lcImage).noquote() << "load failed:" << shown << status << answer.errorText;
            co_return QImage();
        }
        if (status == 200 && cache) {
            const QNetworkCacheMetaData meta = _toKeep(url, answer.headers, status, QNetworkCacheMetaData());
            if (QIODevice *out = meta.saveToDisk() ? cache->prepare(meta) : nullptr) {
                if (out->write(answer.bytes) == answer.bytes.size())
                    cache->insert(out);
                else
                    cache->remove(url);
            }
        }
        co_return decoded(answer.bytes);
    }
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
