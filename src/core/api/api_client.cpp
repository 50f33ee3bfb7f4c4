#include "core/api/api_client.h"
#include "core/utils/log.h"

#include "core/i18n/app_translations.h"
#include "core/api/api_cache.h"
#include "core/data/data_sync.h"
#include "core/net/net_status.h"
#include "core/storage/app_storage.h"
#include "core/utils/app_config.h"
#include "core/utils/digits.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHttpMultiPart>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMimeDatabase>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QRegularExpression>
#include <QSslError>
#include <QTimer>
#include <QUrl>

#include <QCoro/QCoroNetworkReply>

#include <memory>

namespace {

// Endpoints whose 401 answers mean "wrong credentials", never "signed out".
const QStringList &_signInEndpoints()
{
    static const QStringList list{"auth_login",   "auth_register",    "auth_forgot_password",
                                  "lookup_signup", "lookup_countries", "ping"};
    return list;
}

struct _Limits
{
    int connect = 0;
    int send = 0; // 0: no send phase of its own
    int receive = 0;
};

enum class _Phase { Connect, Send, Receive };

// What one request came back with: an answer (any status) or a transport failure.
struct _Exchange
{
    bool answered = false;
    int status = 0;
    QByteArray body;
    QString contentType;
    QUrl url; // the final address (after redirects) or the requested one
    bool redirected = false;

    // Transport failure.
    QString kind; // "connection timeout", "send timeout", "receive timeout", "bad SSL certificate",
                  // "cancelled", "connection error", "error"
    QString inner;
    bool timedOut = false;
    bool badCertificate = false;
    bool tlsFailure = false;
    bool connectionError = false;

    QString describe() const { return inner.isEmpty() ? kind : kind + QStringLiteral(": ") + inner; }
};

struct _Watch
{
    _Phase phase = _Phase::Connect;
    bool timedOut = false;
    _Phase timedOutIn = _Phase::Connect;
    bool redirected = false;
    QList<QSslError> sslErrors;
};

struct _DeleteLater
{
    void operator()(QObject *o) const
    {
        if (o)
            o->deleteLater();
    }
};

bool _isHttpStatusError(QNetworkReply::NetworkError e)
{
    // Errors that Qt derives from an HTTP status of a complete answer.
    const int n = int(e);
    return (n >= 201 && n <= 299) || e == QNetworkReply::ProtocolInvalidOperationError || (n >= 401 && n <= 499);
}

bool _isConnectionError(QNetworkReply::NetworkError e)
{
    switch (e) {
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::BackgroundRequestNotAllowedError:
    case QNetworkReply::UnknownNetworkError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError:
    case QNetworkReply::ProxyAuthenticationRequiredError:
    case QNetworkReply::UnknownProxyError:
        return true;
    default:
        return false;
    }
}

QString _timeoutKind(_Phase p)
{
    switch (p) {
    case _Phase::Connect: return QStringLiteral("connection timeout");
    case _Phase::Send: return QStringLiteral("send timeout");
    case _Phase::Receive: return QStringLiteral("receive timeout");
    }
    return QStringLiteral("error");
}

// Sends one request and waits for its end, watching the connect, send and receive phases.
QCoro::Task<_Exchange> _perform(QNetworkAccessManager *nam, QNetworkRequest request, QByteArray verb,
                                QByteArray body, QHttpMultiPart *multipart, _Limits limits)
{
    QNetworkReply *raw = nullptr;
    if (multipart) {
        raw = nam->post(request, multipart);
        multipart->setParent(raw);
    } else if (verb == "POST") {
        raw = nam->post(request, body);
    } else {
        raw = nam->get(request);
    }
    std::unique_ptr<QNetworkReply, _DeleteLater> reply(raw);
    auto watch = std::make_shared<_Watch>();
    QTimer timer; // declared after the reply: gone (with its connections) before the reply
    timer.setSingleShot(true);
    const bool hasSendPhase = multipart && limits.send > 0;

    auto arm = [watch, &timer](_Phase p, int ms) {
        watch->phase = p;
        if (ms > 0)
            timer.start(ms);
        else
            timer.stop();
    };
    auto connected = [watch, arm, limits, hasSendPhase] {
        if (watch->phase != _Phase::Connect)
            return;
        if (hasSendPhase)
            arm(_Phase::Send, limits.send);
        else
            arm(_Phase::Receive, limits.receive);
    };
    auto receiving = [watch, arm, limits] { arm(_Phase::Receive, limits.receive); };

    QObject::connect(&timer, &QTimer::timeout, &timer, [watch, raw] {
        // Aborted from the event loop, not from inside the timer's own signal: the abort
        // resumes this coroutine, which then destroys the timer.
        const _Phase phase = watch->phase;
        QMetaObject::invokeMethod(
            raw,
            [watch, raw, phase] {
                if (raw->isFinished())
                    return; // the answer made it after all
                watch->timedOut = true;
                watch->timedOutIn = phase;
                raw->abort();
            },
            Qt::QueuedConnection);
    });
    QObject::connect(raw, &QNetworkReply::encrypted, &timer, connected);
    QObject::connect(raw, &QNetworkReply::uploadProgress, &timer, [watch, connected, arm, limits](qint64 sent, qint64) {
        if (sent <= 0)
            return;
        if (watch->phase == _Phase::Connect)
            connected();
        else if (watch->phase == _Phase::Send)
            arm(_Phase::Send, limits.send);
    });
    QObject::connect(raw, &QNetworkReply::requestSent, &timer, receiving);
    QObject::connect(raw, &QNetworkReply::metaDataChanged, &timer, receiving);
    QObject::connect(raw, &QNetworkReply::downloadProgress, &timer, receiving);
    QObject::connect(raw, &QNetworkReply::sslErrors, &timer,
                     [watch](const QList<QSslError> &errors) { watch->sslErrors = errors; });
    QObject::connect(raw, &QNetworkReply::redirected, &timer, [watch](const QUrl &) { watch->redirected = true; });
    arm(_Phase::Connect, limits.connect);

    if (!raw->isFinished())
        co_await raw;
    timer.stop();

    _Exchange ex;
    ex.url = raw->url();
    ex.redirected = watch->redirected;
    const QNetworkReply::NetworkError error = raw->error();
    const QVariant status = raw->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const bool answered = status.isValid() && !watch->timedOut
                          && (error == QNetworkReply::NoError || _isHttpStatusError(error)
                              || error == QNetworkReply::InsecureRedirectError
                              || error == QNetworkReply::TooManyRedirectsError);
    if (answered) {
        ex.answered = true;
        ex.status = status.toInt();
        ex.body = raw->readAll();
        ex.contentType = QString::fromLatin1(raw->rawHeader("Content-Type"));
        co_return ex;
    }

    ex.inner = raw->errorString();
    if (watch->timedOut) {
        ex.timedOut = true;
        ex.kind = _timeoutKind(watch->timedOutIn);
        ex.inner.clear();
    } else if (!watch->sslErrors.isEmpty()) {
        ex.badCertificate = true;
        ex.kind = QStringLiteral("bad SSL certificate");
        QStringList texts;
        for (const QSslError &e : std::as_const(watch->sslErrors))
            texts.append(e.errorString());
        ex.inner = texts.join(QStringLiteral("; "));
    } else if (error == QNetworkReply::SslHandshakeFailedError) {
        ex.tlsFailure = true;
        ex.connectionError = true;
        ex.kind = QStringLiteral("connection error");
    } else if (error == QNetworkReply::TimeoutError) {
        ex.timedOut = true;
        ex.kind = _timeoutKind(_Phase::Connect);
    } else if (_isConnectionError(error)) {
        ex.connectionError = true;
        ex.kind = QStringLiteral("connection error");
    } else if (error == QNetworkReply::OperationCanceledError) {
        ex.kind = QStringLiteral("cancelled");
    } else {
        ex.kind = QStringLiteral("error");
    }
    co_return ex;
}

QString _transportCode(const _Exchange &ex)
{
    if (ex.timedOut)
        return QStringLiteral("timeout");
    if (ex.badCertificate || ex.tlsFailure)
        return QStringLiteral("ssl_error");
    if (ex.connectionError)
        return QStringLiteral("no_connection");
    return QStringLiteral("generic");
}

QString _valueText(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::QVariantMap:
    case QMetaType::QVariantList:
    case QMetaType::QStringList:
        return QString::fromUtf8(QJsonDocument::fromVariant(v).toJson(QJsonDocument::Compact));
    default:
        return v.toString();
    }
}

QByteArray _jsonBody(const QVariantMap &data)
{
    return QJsonDocument(QJsonObject::fromVariantMap(data)).toJson(QJsonDocument::Compact);
}

// Every key and value percent-encoded completely ("+" travels as %2B, never as a blank).
QUrl _url(const QString &endpoint, const QVariantMap &query)
{
    QUrl url(ApiClient::address(endpoint));
    if (!query.isEmpty()) {
        QByteArray text;
        for (auto it = query.cbegin(); it != query.cend(); ++it) {
            if (!text.isEmpty())
                text += '&';
            text += QUrl::toPercentEncoding(it.key()) + '=' + QUrl::toPercentEncoding(_valueText(it.value()));
        }
        url.setQuery(QString::fromLatin1(text), QUrl::StrictMode);
    }
    return url;
}

// The headers every request carries, read at the moment it leaves.
QNetworkRequest _request(const QUrl &url)
{
    QNetworkRequest r(url);
    r.setRawHeader("Accept", "application/json");
    const QString token = AppStorage::token();
    if (!token.isEmpty()) {
        r.setRawHeader("Authorization", "Bearer " + token.toUtf8());
        r.setRawHeader("X-Auth-Token", token.toUtf8());
    }
    QString lang = AppTranslations::I().language();
    if (lang.isEmpty())
        lang = AppStorage::locale();
    r.setRawHeader("X-Lang", lang.toUtf8());
    r.setRawHeader("X-Platform", AppConfig::platform().toUtf8());
    r.setRawHeader("X-App-Version", AppConfig::version().toUtf8());
    // The token never follows a redirect to another host.
    r.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    return r;
}

void _net(bool ok)
{
    if (auto *n = NetStatus::registered()) {
        if (ok)
            n->apiReached();
        else
            n->apiUnreachable();
    }
}

// The session token never appears in a trace line or a failure's technical text.
QString _masked(QString text)
{
    const QString token = AppStorage::token();
    if (!token.isEmpty())
        text.replace(token, QStringLiteral("***"));
    return text;
}

void _trace(const QString &line)
{
    if (!AppConfig::devBuild())
        return;
    qCDebug(lcApi).noquote() << _masked(line).trimmed();
}

[[noreturn]] void _fail(const ApiException &e)
{
    const ApiException masked(e.code, e.status, e.body, _masked(e.debug));
    ApiClient::I().lastError = masked;
    throw masked;
}

// The answer envelope rules: the answer object, or ApiException.
QVariantMap _envelope(const QString &endpoint, const QString &verb, const _Exchange &ex)
{
    ApiClient &client = ApiClient::I();
    if (!ex.answered)
        _fail(ApiException(_transportCode(ex), std::nullopt, std::nullopt,
                           verb + u' ' + ApiClient::address(endpoint) + u'\n' + ex.describe()));

    const QString text = QString::fromUtf8(ex.body);
    const std::optional<QVariantMap> object = ApiClient::decodeJson(text);
    QString tail;
    if (!object)
        tail = QStringLiteral("(not JSON) ") + ApiClient::snippet(text);
    else if (object->contains(QStringLiteral("error")))
        tail = QStringLiteral("· ") + object->value(QStringLiteral("error")).toString();
    _trace(verb + u' ' + ApiClient::address(endpoint) + QStringLiteral(" → ") + QString::number(ex.status) + u' '
           + tail);

    if (object) {
        const QVariant success = object->value(QStringLiteral("success"));
        const bool refused = success.typeId() == QMetaType::Bool && !success.toBool();
        if (ex.status < 400 && !refused)
            return *object;
        const QVariant message = object->value(QStringLiteral("message"));
        if (message.isValid() && !message.isNull()) {
            const QString code = message.toString();
            QString debug = verb + u' ' + ex.url.toString() + QStringLiteral(" → ") + QString::number(ex.status)
                            + QStringLiteral(" · ") + code;
            if (object->contains(QStringLiteral("error")))
                debug += u'\n' + object->value(QStringLiteral("error")).toString();
            ApiException e(code, ex.status, *object, debug);
            if (ex.status == 401 && !_signInEndpoints().contains(endpoint) && client.onUnauthorized)
                client.onUnauthorized();
            if (e.isMaintenance() && client.onMaintenance) {
                const QVariant m = object->value(QStringLiteral("maintenance"));
                client.onMaintenance(m.typeId() == QMetaType::QVariantMap ? std::optional<QVariantMap>(m.toMap())
                                                                          : std::nullopt);
            }
            _fail(e);
        }
    }

    QString code;
    if (ex.status == 404)
        code = QStringLiteral("endpoint_missing");
    else if (ex.status == 403)
        code = QStringLiteral("server_blocked");
    else if (ex.status < 500)
        code = QStringLiteral("invalid_response");
    else
        code = QStringLiteral("server_error");
    const QString debug = verb + u' ' + ex.url.toString() + QStringLiteral(" → HTTP ") + QString::number(ex.status)
                          + QStringLiteral(" · ") + (ex.contentType.isEmpty() ? QStringLiteral("-") : ex.contentType)
                          + u'\n' + ApiClient::snippet(text);
    _fail(ApiException(code, ex.status, std::nullopt, debug));
}

QString _collapse(const QString &text, int max)
{
    static const QRegularExpression spaces(QStringLiteral("\\s+"));
    QString s = text;
    s.replace(spaces, QStringLiteral(" "));
    s = s.trimmed();
    if (s.size() > max)
        s = s.left(max) + QStringLiteral("…");
    return s;
}

} // namespace

QString RawResult::snippet() const
{
    return _collapse(body, 400);
}

ApiClient::ApiClient(QObject *parent) : QObject(parent), m_nam(new QNetworkAccessManager(this))
{
    m_nam->setRedirectPolicy(QNetworkRequest::SameOriginRedirectPolicy);
}

ApiClient &ApiClient::I()
{
    static ApiClient *instance = new ApiClient();
    return *instance;
}

QString ApiClient::address(const QString &endpoint)
{
    return AppConfig::serviceBase() + QStringLiteral("app/api_mobile/") + endpoint + QStringLiteral(".php");
}

QString ApiClient::snippet(const QString &text, int max)
{
    return _collapse(text, max);
}

QVariantMap ApiClient::clean(const QVariantMap &map)
{
    QVariantMap out;
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        const QVariant &v = it.value();
        if (!v.isValid() || v.isNull())
            continue;
        switch (v.typeId()) {
        case QMetaType::Bool:
            out.insert(it.key(), v.toBool() ? 1 : 0);
            break;
        case QMetaType::QString:
            if (it.key().toLower().contains(QLatin1String("pass")))
                out.insert(it.key(), v);
            else
                out.insert(it.key(), toLatinDigits(v.toString()));
            break;
        default:
            out.insert(it.key(), v);
        }
    }
    return out;
}

std::optional<QVariantMap> ApiClient::decodeJson(const QString &input)
{
    QString text = input.trimmed();
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    if (text.isEmpty())
        return std::nullopt;
    QJsonParseError err{};
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &err);
    if (err.error == QJsonParseError::NoError)
        return doc.isObject() ? std::optional<QVariantMap>(doc.object().toVariantMap()) : std::nullopt;

    // A warning printed before the object, or an error page after it.
    const qsizetype start = text.indexOf(QStringLiteral("{\""));
    const qsizetype end = text.lastIndexOf(u'}');
    if (start < 0 || end < 0 || start >= end)
        return std::nullopt;
    const QJsonDocument inner = QJsonDocument::fromJson(text.mid(start, end - start + 1).toUtf8(), &err);
    if (err.error != QJsonParseError::NoError || !inner.isObject())
        return std::nullopt;
    return inner.object().toVariantMap();
}

QCoro::Task<QVariantMap> ApiClient::get(QString endpoint, QVariantMap query)
{
    const QVariantMap q = clean(query);
    const bool cacheable = ApiCache::cacheable(endpoint, q);
    const QString key = cacheable ? ApiCache::key(endpoint, q) : QString();
    const QNetworkRequest request = _request(_url(endpoint, q));
    const QByteArray verb("GET");
    const _Limits limits{timeouts.connect, 0, timeouts.receive};
    const _Exchange ex = co_await _perform(m_nam, request, verb, QByteArray(), nullptr, limits);

    std::optional<QVariantMap> offline;
    try {
        QVariantMap answer = _envelope(endpoint, QString::fromLatin1(verb), ex);
        _net(true);
        if (cacheable)
            ApiCache::write(key, answer);
        co_return answer;
    } catch (const ApiException &e) {
        if (!e.isNetwork())
            throw;
        _net(false);
        if (cacheable)
            offline = ApiCache::read(key);
        if (!offline)
            throw;
    }
    offline->insert(QStringLiteral("_offline"), true);
    co_return *offline;
}

QCoro::Task<QVariantMap> ApiClient::post(QString endpoint, QVariantMap data)
{
    const QByteArray body = _jsonBody(clean(data));
    QNetworkRequest request = _request(_url(endpoint, {}));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/json"));
    const QByteArray verb("POST");
    const _Limits limits{timeouts.connect, 0, timeouts.receive};
    const _Exchange ex = co_await _perform(m_nam, request, verb, body, nullptr, limits);
    QVariantMap answer = _envelope(endpoint, QString::fromLatin1(verb), ex);
    DataSync::I().changed(endpoint);
    co_return answer;
}

QCoro::Task<QVariantMap> ApiClient::upload(QString endpoint, QString filePath, QString field, QVariantMap fields)
{
    const QVariantMap cleaned = clean(fields);
    auto file = std::make_unique<QFile>(filePath);
    if (!file->open(QIODevice::ReadOnly))
        throw ApiException(QStringLiteral("generic"), std::nullopt, std::nullopt,
                           QStringLiteral("POST ") + address(endpoint) + QStringLiteral("\ncannot read ") + filePath);

    auto *multipart = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    auto quoted = [](QString s) {
        s.replace(u'\\', QStringLiteral("\\\\"));
        s.replace(u'"', QStringLiteral("\\\""));
        s.remove(u'\r');
        s.remove(u'\n');
        return s.toUtf8();
    };
    for (auto it = cleaned.cbegin(); it != cleaned.cend(); ++it) {
        QHttpPart part;
        part.setRawHeader("Content-Disposition", "form-data; name=\"" + quoted(it.key()) + '"');
        part.setBody(_valueText(it.value()).toUtf8());
        multipart->append(part);
    }
    const QString fileName = filePath.section(u'/', -1);
    QHttpPart filePart;
    filePart.setRawHeader("Content-Disposition",
                          "form-data; name=\"" + quoted(field) + "\"; filename=\"" + quoted(fileName) + '"');
    filePart.setRawHeader("Content-Type", QMimeDatabase().mimeTypeForFile(filePath).name().toUtf8());
    filePart.setBodyDevice(file.get());
    file.release()->setParent(multipart);
    multipart->append(filePart);

    const QNetworkRequest request = _request(_url(endpoint, {}));
    const QByteArray verb("POST");
    const _Limits limits{timeouts.connect, timeouts.uploadSend, timeouts.receive};
    const _Exchange ex = co_await _perform(m_nam, request, verb, QByteArray(), multipart, limits);
    QVariantMap answer = _envelope(endpoint, QString::fromLatin1(verb), ex);
    DataSync::I().changed(endpoint);
    co_return answer;
}

QCoro::Task<QByteArray> ApiClient::download(QVariantMap query)
{
    const QString endpoint = QStringLiteral("reports_export");
    const QNetworkRequest request = _request(_url(endpoint, clean(query)));
    const QByteArray verb("GET");
    const _Limits limits{timeouts.connect, 0, timeouts.download};
    const _Exchange ex = co_await _perform(m_nam, request, verb, QByteArray(), nullptr, limits);

    if (!ex.answered) {
        QString code = QStringLiteral("generic");
        if (ex.badCertificate || ex.tlsFailure)
            code = QStringLiteral("ssl_error");
        else if (ex.connectionError)
            code = QStringLiteral("no_connection");
        throw ApiException(code, std::nullopt, std::nullopt, ex.describe());
    }
    const QString type = ex.contentType.toLower();
    if (ex.status < 400 && !type.contains(QLatin1String("json"))) {
        // A portal or error page is not the export.
        if (type.contains(QLatin1String("html")))
            throw ApiException(QStringLiteral("invalid_response"), ex.status, std::nullopt,
                               QStringLiteral("GET ") + ex.url.toString() + QStringLiteral(" → HTTP ")
                                   + QString::number(ex.status) + QStringLiteral(" · ") + ex.contentType);
        _net(true);
        co_return ex.body;
    }
    const std::optional<QVariantMap> object = decodeJson(QString::fromUtf8(ex.body));
    QString code;
    if (object) {
        const QVariant message = object->value(QStringLiteral("message"));
        if (message.isValid() && !message.isNull())
            code = message.toString();
    }
    if (code.isEmpty())
        code = QStringLiteral("generic");
    throw ApiException(code, ex.status, object,
                       QStringLiteral("GET ") + ex.url.toString() + QStringLiteral(" → HTTP ")
                           + QString::number(ex.status));
}

QCoro::Task<RawResult> ApiClient::probe(QString endpoint, QVariantMap data, QString method)
{
    QElapsedTimer clock;
    clock.start();
    RawResult r;
    try {
        const bool post = method.compare(QLatin1String("POST"), Qt::CaseInsensitive) == 0;
        const QUrl url = _url(endpoint, {});
        QNetworkRequest request = _request(url);
        QByteArray body;
        if (post) {
            request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/json"));
            body = _jsonBody(data);
        }
        const QByteArray verb = post ? QByteArray("POST") : QByteArray("GET");
        const _Limits limits{timeouts.connect, 0, timeouts.receive};
        const _Exchange ex = co_await _perform(m_nam, request, verb, body, nullptr, limits);
        r.ms = clock.elapsed();
        if (!ex.answered) {
            r.url = url.toString();
            r.error = ex.describe();
            co_return r;
        }
        r.url = ex.url.toString();
        r.status = ex.status;
        r.contentType = ex.contentType;
        r.body = QString::fromUtf8(ex.body);
        r.json = decodeJson(r.body);
        r.redirected = ex.redirected;
        co_return r;
    } catch (const std::exception &e) {
        r = RawResult();
        r.error = QString::fromUtf8(e.what());
    } catch (...) {
        r = RawResult();
        r.error = QStringLiteral("unknown failure");
    }
    r.url = address(endpoint);
    r.ms = clock.elapsed();
    co_return r;
}
