#include "core/api/api_client.h"
#include "core/utils/log.h"

#include "core/i18n/app_translations.h"
#include "core/api/api_cache.h"
#include "core/api/json_decode.h"
#include "core/data/data_sync.h"
#include "core/net/direct_network.h"
#include "core/net/net_status.h"
#include "core/net/network_end.h"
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
#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringDecoder>
#include <QSslError>
#include <QTimer>
#include <QUrl>

#include <map>

#include <QCoro/QCoroNetworkReply>

#include <algorithm>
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
    int total = 0;        // the whole request, however the bytes move; 0: none
    qint64 maxBytes = 0;  // the answer body; 0: no cap
    // Where the body goes as it arrives, chosen from the status and content type once the
    // headers are in; memory when it gives none.
    std::function<QIODevice *(int status, const QString &contentType)> sinkFor;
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

    // The body passed the size cap (the request was cut off).
    bool tooLarge = false;
    qint64 bytes = 0; // body bytes received

    // Transport failure.
    QString kind; // "connection timeout", "send timeout", "receive timeout", "bad SSL certificate",
                  // "cancelled", "connection error", "error"
    QString inner;
    bool timedOut = false;
    bool badCertificate = false;
    bool tlsFailure = false;
    bool connectionError = false;
    bool malformed = false; // an answer that is no HTTP (a header section past its cap)

    QString describe() const { return inner.isEmpty() ? kind : kind + QStringLiteral(": ") + inner; }
};

struct _Watch
{
    _Phase phase = _Phase::Connect;
    bool timedOut = false;
    bool totalTimedOut = false;
    _Phase timedOutIn = _Phase::Connect;
    bool redirected = false;
    bool tooLarge = false;
    bool sinkFailed = false;
    QList<QSslError> sslErrors;
    QByteArray body; // when there is no sink
    qint64 bytes = 0;
    bool sinkChosen = false;
    QIODevice *sink = nullptr;
    bool abandoned = false; // aborted before its end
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

// The request on its way: a multipart upload, a POST of `body`, or a GET.
QNetworkReply *_send(QNetworkAccessManager *nam, const QNetworkRequest &request, const QByteArray &verb,
                     const QByteArray &body, QHttpMultiPart *multipart)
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
    return raw;
}

// Stops the request from the event loop, not from inside one of the reply's or the timers'
// own signals: the abort resumes the waiting coroutine, which then destroys them.
void _stop(const std::shared_ptr<_Watch> &watch, QNetworkReply *raw, std::function<void(_Watch &)> mark)
{
    QMetaObject::invokeMethod(
        raw,
        [watch, raw, mark] {
            if (raw->isFinished())
                return; // the answer made it after all
            mark(*watch);
            watch->abandoned = true;
            raw->abort();
        },
        Qt::QueuedConnection);
}

bool _overCap(const _Limits &limits, qint64 n) { return limits.maxBytes > 0 && n > limits.maxBytes; }

// Where the body goes (the limits' sink for the status and type, else memory), chosen once.
void _chooseSink(_Watch &watch, QNetworkReply *raw, const _Limits &limits)
{
    if (watch.sinkChosen)
        return;
    watch.sinkChosen = true;
    if (limits.sinkFor)
        watch.sink = limits.sinkFor(raw->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
                                    QString::fromLatin1(raw->rawHeader("Content-Type")));
}

// The body is taken as it arrives, so its size is known and capped before it is all there: a
// declared or received size over the cap, or a sink that cannot take it, stops the request.
void _watchBody(QNetworkReply *raw, const std::shared_ptr<_Watch> &watch, QObject *context, const _Limits &limits)
{
    QObject::connect(raw, &QNetworkReply::metaDataChanged, context, [watch, raw, limits] {
        bool known = false;
        const qint64 declared = raw->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
        if (known && _overCap(limits, declared) && !watch->tooLarge) {
            watch->tooLarge = true;
            _stop(watch, raw, [](_Watch &) {});
        }
    });
    QObject::connect(raw, &QIODevice::readyRead, context, [watch, raw, limits] {
        if (watch->tooLarge || watch->sinkFailed)
            return;
        _chooseSink(*watch, raw, limits);
        QIODevice *sink = watch->sink;
        const QByteArray chunk = raw->readAll();
        watch->bytes += chunk.size();
        if (_overCap(limits, watch->bytes)) {
            watch->tooLarge = true;
            watch->body.clear();
            _stop(watch, raw, [](_Watch &) {});
            return;
        }
        if (!sink) {
            watch->body.append(chunk);
        } else if (sink->write(chunk) != chunk.size()) {
            watch->sinkFailed = true;
            _stop(watch, raw, [](_Watch &) {});
        }
    });
}

// Times the connect, send and receive phases with `timer` and the whole request with
// `deadline`; either running out stops the request. Also notes certificate errors and
// redirects.
void _watchTime(QNetworkReply *raw, const std::shared_ptr<_Watch> &watch, QTimer &timer, QTimer &deadline,
                const _Limits &limits, bool hasSendPhase)
{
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
        const _Phase phase = watch->phase;
        _stop(watch, raw, [phase](_Watch &w) {
            w.timedOut = true;
            w.timedOutIn = phase;
        });
    });
    QObject::connect(&deadline, &QTimer::timeout, &timer, [watch, raw] {
        const _Phase phase = watch->phase;
        _stop(watch, raw, [phase](_Watch &w) {
            w.timedOut = true;
            w.totalTimedOut = true;
            w.timedOutIn = phase;
        });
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
    if (limits.total > 0)
        deadline.start(limits.total);
}

// What arrived with the end of the answer, into the sink or memory, under the cap.
void _takeRest(QNetworkReply *raw, _Watch &watch, const _Limits &limits)
{
    if (watch.tooLarge || watch.sinkFailed || watch.timedOut || raw->bytesAvailable() <= 0)
        return;
    _chooseSink(watch, raw, limits);
    QIODevice *sink = watch.sink;
    const QByteArray rest = raw->readAll();
    watch.bytes += rest.size();
    if (_overCap(limits, watch.bytes))
        watch.tooLarge = true;
    else if (!sink)
        watch.body.append(rest);
    else if (sink->write(rest) != rest.size())
        watch.sinkFailed = true;
}

// What the finished request came back with: an answer (any status), or the failure named by
// what the watch saw and the reply's error.
_Exchange _exchangeOf(QNetworkReply *raw, _Watch &watch, const _Limits &limits)
{
    _Exchange ex;
    ex.url = raw->url();
    ex.redirected = watch.redirected;
    ex.bytes = watch.bytes;
    if (watch.tooLarge) {
        ex.tooLarge = true;
        const QVariant status = raw->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        ex.status = status.isValid() ? status.toInt() : 0;
        ex.contentType = QString::fromLatin1(raw->rawHeader("Content-Type"));
        ex.kind = QStringLiteral("error");
        ex.inner = QStringLiteral("answer larger than %1 bytes").arg(limits.maxBytes);
        return ex;
    }
    if (watch.sinkFailed) {
        ex.kind = QStringLiteral("error");
        ex.inner = QStringLiteral("cannot write the answer: ") + watch.sink->errorString();
        return ex;
    }
    const QNetworkReply::NetworkError error = raw->error();
    const QVariant status = raw->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const bool answered = status.isValid() && !watch.timedOut
                          && (error == QNetworkReply::NoError || _isHttpStatusError(error)
                              || error == QNetworkReply::InsecureRedirectError
                              || error == QNetworkReply::TooManyRedirectsError);
    if (answered) {
        ex.answered = true;
        ex.status = status.toInt();
        ex.body = std::move(watch.body);
        ex.contentType = QString::fromLatin1(raw->rawHeader("Content-Type"));
        return ex;
    }

    ex.inner = raw->errorString();
    if (watch.timedOut) {
        ex.timedOut = true;
        ex.kind = _timeoutKind(watch.timedOutIn);
        ex.inner = watch.totalTimedOut ? QStringLiteral("no complete answer within %1 ms").arg(limits.total) : QString();
    } else if (!watch.sslErrors.isEmpty()) {
        ex.badCertificate = true;
        ex.kind = QStringLiteral("bad SSL certificate");
        QStringList texts;
        for (const QSslError &e : std::as_const(watch.sslErrors))
            texts.append(e.errorString());
        ex.inner = texts.join(QStringLiteral("; "));
    } else if (error == QNetworkReply::SslHandshakeFailedError) {
        ex.tlsFailure = true;
        ex.connectionError = true;
        ex.kind = QStringLiteral("connection error");
    } else if (error == QNetworkReply::ProtocolFailure) {
        ex.malformed = true;
        ex.kind = QStringLiteral("error");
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
    return ex;
}

// Sends one request and waits for its end, watching the connect, send and receive phases.
QCoro::Task<_Exchange> _perform(QNetworkAccessManager *nam, QNetworkRequest request, QByteArray verb,
                                QByteArray body, QHttpMultiPart *multipart, _Limits limits)
{
    if (!nam) { // the application is ending
        delete multipart;
        co_return _Exchange();
    }
    QNetworkReply *raw = _send(nam, request, verb, body, multipart);
    std::unique_ptr<QNetworkReply, _DeleteLater> reply(raw);
    // Read as the body is consumed, so a capped answer stops the transfer soon after its cap.
    // Qt 6.4 hands the size to its network thread only once the request has started there,
    // and a request with a body starts from the event loop, after this: it is set again
    // then, or the network thread takes in all the peer sends, and an abort does not stop it.
    if (limits.maxBytes > 0) {
        constexpr qint64 kReadBuffer = 1024 * 1024;
        raw->setReadBufferSize(kReadBuffer);
        QMetaObject::invokeMethod(raw, [raw] { raw->setReadBufferSize(kReadBuffer); }, Qt::QueuedConnection);
    }
    auto watch = std::make_shared<_Watch>();
    QTimer timer; // declared after the reply: gone (with its connections) before the reply
    timer.setSingleShot(true);
    QTimer deadline; // the whole request, even when bytes keep trickling in
    deadline.setSingleShot(true);
    deadline.setTimerType(Qt::PreciseTimer);
    _watchBody(raw, watch, &timer, limits);
    _watchTime(raw, watch, timer, deadline, limits, multipart && limits.send > 0);

    if (!raw->isFinished())
        co_await raw;
    timer.stop();
    deadline.stop();
    if (watch->abandoned)
        ApiClient::I().renewNetwork(nam);
    _takeRest(raw, *watch, limits);
    co_return _exchangeOf(raw, *watch, limits);
}

QString _transportCode(const _Exchange &ex)
{
    if (ex.timedOut)
        return QStringLiteral("timeout");
    if (ex.badCertificate || ex.tlsFailure)
        return QStringLiteral("ssl_error");
    if (ex.connectionError)
        return QStringLiteral("no_connection");
    if (ex.malformed)
        return QStringLiteral("invalid_response");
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
    if (ex.tooLarge)
        _fail(ApiException(QStringLiteral("invalid_response"), ex.status > 0 ? std::optional<int>(ex.status) : std::nullopt,
                           std::nullopt, verb + u' ' + ex.url.toString() + u'\n' + ex.describe()));
    if (!ex.answered)
        _fail(ApiException(_transportCode(ex), std::nullopt, std::nullopt,
                           verb + u' ' + ApiClient::address(endpoint) + u'\n' + ex.describe()));

    const std::optional<QVariantMap> object = ApiClient::decodeJson(ex.body);
    QString tail;
    if (!object)
        tail = QStringLiteral("(not JSON) ") + ApiClient::snippet(ex.body);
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
                          + u'\n' + ApiClient::snippet(ex.body);
    _fail(ApiException(code, ex.status, std::nullopt, debug));
}

// White space runs collapsed to one blank, trimmed, cut to `max` characters + "…"; reads
// only as far as the cut.
class _Collapser
{
public:
    explicit _Collapser(int max) : m_max(max) {}
    // False once the cut is reached (nothing more is needed).
    bool feed(QStringView text)
    {
        for (const QChar c : text) {
            if (c.isSpace()) {
                m_blank = !m_out.isEmpty();
                continue;
            }
            if (m_blank) {
                if (!take(u' '))
                    return false;
                m_blank = false;
            }
            if (!take(c))
                return false;
        }
        return true;
    }
    QString result() const { return m_cut ? m_out + QStringLiteral("…") : m_out; }

private:
    bool take(QChar c)
    {
        if (m_out.size() >= m_max) {
            m_cut = true;
            return false;
        }
        m_out.append(c);
        return true;
    }
    int m_max;
    QString m_out;
    bool m_blank = false;
    bool m_cut = false;
};

QString _collapse(QStringView text, int max)
{
    _Collapser c(max);
    c.feed(text);
    return c.result();
}

QString _collapse(const QByteArray &utf8, int max)
{
    // Decoded a piece at a time, as far as the cut.
    _Collapser c(max);
    QStringDecoder decoder(QStringDecoder::Utf8);
    constexpr qsizetype kPiece = 4096;
    for (qsizetype at = 0; at < utf8.size(); at += kPiece) {
        const QString piece = decoder.decode(QByteArrayView(utf8).sliced(at, std::min(kPiece, utf8.size() - at)));
        if (!c.feed(piece))
            break;
    }
    return c.result();
}

} // namespace

QString RawResult::snippet() const
{
    return _collapse(QStringView(body), 400);
}

namespace {
QNetworkAccessManager *_newNetwork(QObject *parent)
{
    auto *nam = new DirectNetwork(parent);
    nam->setRedirectPolicy(QNetworkRequest::SameOriginRedirectPolicy);
    return nam;
}
} // namespace

ApiClient::ApiClient(QObject *parent) : QObject(parent), m_nam(_newNetwork(this)) {}

void ApiClient::renewNetwork(QNetworkAccessManager *abandoned)
{
    if (!m_nam || abandoned != m_nam)
        return; // ending, or renewed already
    m_nam = _newNetwork(this);
    retireNetworkManager(abandoned);
}

void ApiClient::endNetwork()
{
    endNetworkManager(m_nam);
}

ApiClient &ApiClient::I()
{
    static ApiClient *instance = [] {
        auto *made = new ApiClient();
        // The manager's network thread must stop while the application still exists: left
        // running, it can deliver an event after the application object is gone.
        qAddPostRoutine([] { ApiClient::I().endNetwork(); });
        return made;
    }();
    return *instance;
}


QString ApiClient::address(const QString &endpoint)
{
    return AppConfig::serviceBase() + QStringLiteral("app/api_mobile/") + endpoint + QStringLiteral(".php");
}

QString ApiClient::snippet(const QString &text, int max)
{
    return _collapse(QStringView(text), max);
}

QString ApiClient::snippet(const QByteArray &utf8, int max)
{
    return _collapse(utf8, max);
}

namespace {
// Whether the key, lower-cased, contains "pass"; ASCII keys without a lower-cased copy.
bool _keepsDigits(const QString &key)
{
    const char16_t *p = reinterpret_cast<const char16_t *>(key.constData());
    const qsizetype n = key.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (p[i] >= 0x80)
            return key.contains(QLatin1String("pass"), Qt::CaseInsensitive);
    }
    for (qsizetype i = 0; i + 4 <= n; ++i) {
        if ((p[i] | 0x20) == u'p' && (p[i + 1] | 0x20) == u'a' && (p[i + 2] | 0x20) == u's'
            && (p[i + 3] | 0x20) == u's')
            return true;
    }
    return false;
}
} // namespace

QVariantMap ApiClient::clean(const QVariantMap &map)
{
    // A map with nothing to change is given back as it is (shared); otherwise it is copied
    // once, node for node (no key comparisons), and changed in place.
    enum class Change { Keep, Drop, Set };
    const auto change = [](const QString &key, const QVariant &v, QVariant &to) {
        // For a boolean or a text, isNull() is the variant's null flag: read it in place.
        const QVariant::Private &d = v.data_ptr();
        switch (d.typeId()) {
        case QMetaType::Bool:
            if (d.is_null)
                return Change::Drop;
            to = *static_cast<const bool *>(v.constData()) ? 1 : 0;
            return Change::Set;
        case QMetaType::QString: {
            if (d.is_null)
                return Change::Drop;
            const QString &text = *static_cast<const QString *>(v.constData());
            if (!needsLatinDigits(text) || _keepsDigits(key))
                return Change::Keep;
            to = toLatinDigits(text);
            return Change::Set;
        }
        default:
            return !v.isValid() || v.isNull() ? Change::Drop : Change::Keep;
        }
    };
    QVariant to;
    Change c = Change::Keep;
    qsizetype at = 0;
    for (auto in = map.cbegin(); in != map.cend(); ++in, ++at) {
        c = change(in.key(), in.value(), to);
        if (c != Change::Keep)
            break;
    }
    if (c == Change::Keep)
        return map;
    QVariantMap out = map;
    auto it = std::next(out.begin(), at); // begin() makes the one copy
    for (;;) {
        if (c == Change::Drop) {
            it = out.erase(it);
        } else {
            if (c == Change::Set)
                it.value() = std::move(to);
            ++it;
        }
        if (it == out.end())
            return out;
        c = change(it.key(), it.value(), to);
    }
}

namespace {
bool _isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

std::optional<QVariantMap> _objectOf(QByteArrayView bytes, QJsonParseError *err)
{
    // fromRawData: parsed where it lies, no copy of the body.
    const QJsonDocument doc =
        QJsonDocument::fromJson(QByteArray::fromRawData(bytes.data(), bytes.size()), err);
    if (err->error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    return doc.object().toVariantMap();
}

// After the direct decode failed: QJsonDocument's reading, then the object between the first
// "{\"" and the last "}" (a warning printed before the object, or an error page after it).
// Unless `whole` (the text is known to be all UTF-8), the answer is given only once the text
// is known to be: an object that decodes vouches for its own part, the rest is checked. False
// when it is not all UTF-8.
bool _salvage(QByteArrayView text, bool whole, std::optional<QVariantMap> &out)
{
    const auto utf8 = [whole](QByteArrayView part) { return whole || part.isValidUtf8(); };
    QJsonParseError err{};
    out = _objectOf(text, &err);
    if (out || err.error == QJsonParseError::NoError) // an object, or JSON but not an object
        return utf8(text);
    const qsizetype start = text.indexOf(QByteArrayView("{\""));
    const qsizetype end = text.lastIndexOf('}');
    if (start < 0 || end < 0 || start >= end)
        return utf8(text);
    const QByteArrayView inner = text.sliced(start, end - start + 1);
    if ((out = JsonDecode::object(inner)))
        return utf8(text.first(start)) && utf8(text.sliced(end + 1));
    if (!utf8(text))
        return false;
    out = _objectOf(inner, &err);
    return true;
}
} // namespace

std::optional<QVariantMap> ApiClient::decodeJson(const QByteArray &body)
{
    // Leading and trailing blanks and byte-order marks are skipped in place.
    QByteArrayView text(body);
    for (;;) {
        while (!text.isEmpty() && _isBlank(text.front()))
            text = text.sliced(1);
        if (text.startsWith("\xEF\xBB\xBF"))
            text = text.sliced(3);
        else
            break;
    }
    while (!text.isEmpty() && _isBlank(text.back()))
        text.chop(1);
    // The common answer: one object in valid UTF-8, parsed where it lies.
    if (auto object = JsonDecode::object(text))
        return object;
    if (text.isEmpty())
        return std::nullopt;
    std::optional<QVariantMap> out;
    if (uchar(text.front()) < 0x80 && uchar(text.back()) < 0x80 && _salvage(text, false, out))
        return out;
    // Text that is not all UTF-8 goes the way of text: broken bytes read as replacement
    // characters, and other white space at either end is trimmed.
    QString s = QString::fromUtf8(text.data(), text.size()).trimmed();
    if (s.startsWith(QChar(0xFEFF)))
        s.remove(0, 1);
    const QByteArray repaired = s.toUtf8();
    if (repaired.isEmpty())
        return std::nullopt;
    if (auto object = JsonDecode::object(repaired))
        return object;
    _salvage(repaired, true, out);
    return out;
}

std::optional<QVariantMap> ApiClient::decodeJson(const QString &input)
{
    return decodeJson(input.toUtf8());
}

QCoro::Task<QVariantMap> ApiClient::get(QString endpoint, QVariantMap query)
{
    const QVariantMap q = clean(query);
    const bool cacheable = ApiCache::cacheable(endpoint, q);
    const QString key = cacheable ? ApiCache::key(endpoint, q) : QString();
    const QNetworkRequest request = _request(_url(endpoint, q));
    const QByteArray verb("GET");
    const _Limits limits{timeouts.connect, 0, timeouts.receive, timeouts.total, caps.answer};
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
    co_return QVariantMap(*offline);
}

QCoro::Task<QVariantMap> ApiClient::post(QString endpoint, QVariantMap data)
{
    emit writeStarted();
    const QByteArray body = _jsonBody(clean(data));
    QNetworkRequest request = _request(_url(endpoint, {}));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/json"));
    const QByteArray verb("POST");
    const _Limits limits{timeouts.connect, 0, timeouts.receive, timeouts.total, caps.answer};
    const _Exchange ex = co_await _perform(m_nam, request, verb, body, nullptr, limits);
    QVariantMap answer = _envelope(endpoint, QString::fromLatin1(verb), ex);
    DataSync::I().changed(endpoint);
    co_return answer;
}

QCoro::Task<QVariantMap> ApiClient::upload(QString endpoint, QString filePath, QString field, QVariantMap fields)
{
    emit writeStarted();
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
    // The total limit leaves the send phase its own time-out: a large file on a slow line
    // keeps moving bytes.
    const _Limits limits{timeouts.connect, timeouts.uploadSend, timeouts.receive, timeouts.uploadTotal, caps.answer};
    const _Exchange ex = co_await _perform(m_nam, request, verb, QByteArray(), multipart, limits);
    QVariantMap answer = _envelope(endpoint, QString::fromLatin1(verb), ex);
    DataSync::I().changed(endpoint);
    co_return answer;
}

QCoro::Task<qint64> ApiClient::download(QVariantMap query, QString filePath)
{
    const QString endpoint = QStringLiteral("reports_export");
    const QNetworkRequest request = _request(_url(endpoint, clean(query)));
    const QByteArray verb("GET");
    // Written as it arrives; the file appears only when the whole export is there.
    QSaveFile file(filePath);
    if (!file.open(QIODevice::WriteOnly))
        throw ApiException(QStringLiteral("generic"), std::nullopt, std::nullopt,
                           QStringLiteral("GET ") + address(endpoint) + QStringLiteral("\ncannot write ") + filePath
                               + QStringLiteral(": ") + file.errorString());
    // Only the export itself goes to the file; a refusal or an error page stays in memory.
    auto sinkFor = [&file](int status, const QString &type) -> QIODevice * {
        return status < 400 && !type.contains(QLatin1String("json"), Qt::CaseInsensitive) ? &file : nullptr;
    };
    const _Limits limits{timeouts.connect, 0, timeouts.download, timeouts.downloadTotal, caps.download, sinkFor};
    const _Exchange ex = co_await _perform(m_nam, request, verb, QByteArray(), nullptr, limits);

    if (ex.tooLarge)
        throw ApiException(QStringLiteral("invalid_response"), ex.status > 0 ? std::optional<int>(ex.status) : std::nullopt,
                           std::nullopt, QStringLiteral("GET ") + ex.url.toString() + u'\n' + ex.describe());
    if (!ex.answered) {
        QString code = QStringLiteral("generic");
        if (ex.badCertificate || ex.tlsFailure)
            code = QStringLiteral("ssl_error");
        else if (ex.connectionError)
            code = QStringLiteral("no_connection");
        else if (ex.malformed)
            code = QStringLiteral("invalid_response");
        throw ApiException(code, std::nullopt, std::nullopt, ex.describe());
    }
    const QString type = ex.contentType.toLower();
    if (ex.status < 400 && !type.contains(QLatin1String("json"))) {
        // A portal or error page is not the export.
        if (type.contains(QLatin1String("html")))
            throw ApiException(QStringLiteral("invalid_response"), ex.status, std::nullopt,
                               QStringLiteral("GET ") + ex.url.toString() + QStringLiteral(" → HTTP ")
                                   + QString::number(ex.status) + QStringLiteral(" · ") + ex.contentType);
        if (!file.commit())
            throw ApiException(QStringLiteral("generic"), std::nullopt, std::nullopt,
                               QStringLiteral("GET ") + ex.url.toString() + QStringLiteral("\ncannot write ") + filePath
                                   + QStringLiteral(": ") + file.errorString());
        _net(true);
        co_return ex.bytes;
    }
    file.cancelWriting();
    const std::optional<QVariantMap> object = decodeJson(ex.body);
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
        const _Limits limits{timeouts.connect, 0, timeouts.receive, timeouts.total, caps.answer};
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
        r.json = decodeJson(ex.body);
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
