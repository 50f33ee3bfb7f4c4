#include "support/test_service.h"

#include <QHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpSocket>
#include <QTimer>

TestReply TestReply::json(const QVariantMap &object, int status)
{
    TestReply r;
    r.status = status;
    r.body = QJsonDocument(QJsonObject::fromVariantMap(object)).toJson(QJsonDocument::Compact);
    return r;
}

TestReply TestReply::ok(const QVariantMap &fields)
{
    QVariantMap m = fields;
    m.insert(QStringLiteral("success"), true);
    return json(m);
}

TestReply TestReply::refusal(const QString &message, int status, const QVariantMap &extra)
{
    QVariantMap m = extra;
    m.insert(QStringLiteral("success"), false);
    m.insert(QStringLiteral("message"), message);
    return json(m, status);
}

TestReply TestReply::raw(const QByteArray &body, const QByteArray &contentType, int status)
{
    TestReply r;
    r.status = status;
    r.body = body;
    r.contentType = contentType;
    return r;
}

QVariantMap RecordedRequest::json() const
{
    return QJsonDocument::fromJson(body).object().toVariantMap();
}

TestService::TestService(QObject *parent) : QObject(parent), m_server(std::make_unique<QHttpServer>()) {}

TestService::~TestService() = default;

bool TestService::start(quint16 port)
{
    m_server->setMissingHandler([this](const QHttpServerRequest &request, QHttpServerResponder &&responder) {
        RecordedRequest rec;
        switch (request.method()) {
        case QHttpServerRequest::Method::Get: rec.method = QStringLiteral("GET"); break;
        case QHttpServerRequest::Method::Post: rec.method = QStringLiteral("POST"); break;
        case QHttpServerRequest::Method::Put: rec.method = QStringLiteral("PUT"); break;
        case QHttpServerRequest::Method::Delete: rec.method = QStringLiteral("DELETE"); break;
        case QHttpServerRequest::Method::Head: rec.method = QStringLiteral("HEAD"); break;
        default: rec.method = QStringLiteral("OTHER"); break;
        }
        const QUrl url = request.url();
        rec.path = url.path();
        rec.rawQuery = url.query(QUrl::FullyEncoded);
        const QUrlQuery q(url);
        for (const auto &item : q.queryItems(QUrl::FullyDecoded))
            rec.query.insert(item.first, item.second);
        for (const auto &h : request.headers())
            rec.headers.insert(h.first.toLower(), h.second);
        rec.body = request.body();
        static const QString prefix = QStringLiteral("/app/api_mobile/");
        if (rec.path.startsWith(prefix)) {
            rec.endpoint = rec.path.mid(prefix.size());
            if (rec.endpoint.endsWith(QLatin1String(".php")))
                rec.endpoint.chop(4);
        }
        requests.append(rec);
        emit received(rec.endpoint);
        handle(rec, std::move(responder));
    });
    m_port = m_server->listen(QHostAddress::LocalHost, port);
    return m_port != 0;
}

QString TestService::base() const
{
    return QStringLiteral("http://127.0.0.1:%1/").arg(m_port);
}

void TestService::on(const QString &endpoint, const TestReply &reply)
{
    m_standing.insert(endpoint, [reply](const RecordedRequest &) { return reply; });
}

void TestService::on(const QString &endpoint, Handler handler)
{
    m_standing.insert(endpoint, std::move(handler));
}

void TestService::once(const QString &endpoint, const TestReply &reply)
{
    m_queued[endpoint].enqueue(reply);
}

void TestService::clearScripts()
{
    m_standing.clear();
    m_queued.clear();
}

QList<RecordedRequest> TestService::requestsTo(const QString &endpoint) const
{
    QList<RecordedRequest> out;
    for (const auto &r : requests)
        if (r.endpoint == endpoint)
            out.append(r);
    return out;
}

RecordedRequest TestService::last(const QString &endpoint) const
{
    for (auto it = requests.crbegin(); it != requests.crend(); ++it)
        if (endpoint.isEmpty() || it->endpoint == endpoint)
            return *it;
    return {};
}

void TestService::handle(const RecordedRequest &req, QHttpServerResponder &&responder)
{
    TestReply reply;
    auto queued = m_queued.find(req.endpoint);
    if (queued != m_queued.end() && !queued->isEmpty()) {
        reply = queued->dequeue();
    } else if (auto h = m_standing.find(req.endpoint); h != m_standing.end()) {
        reply = h.value()(req);
    } else {
        reply = TestReply::raw("<html><body><h1>404 Not Found</h1></body></html>", "text/html", 404);
    }

    auto holder = std::make_shared<QHttpServerResponder>(std::move(responder));
    if (reply.stall) {
        m_stalled.append(holder); // kept until the service goes away
        return;
    }
    auto send = [holder, reply] {
        if (reply.drop) {
            // Answer with a broken, truncated status line.
            holder->writeStatusLine(QHttpServerResponder::StatusCode::Ok);
            return;
        }
        holder->writeStatusLine(QHttpServerResponder::StatusCode(reply.status));
        holder->writeHeader("Content-Type", reply.contentType);
        holder->writeHeader("Content-Length", QByteArray::number(reply.body.size()));
        for (const auto &h : reply.headers)
            holder->writeHeader(h.first, h.second);
        holder->writeBody(reply.body);
    };
    if (reply.delayMs > 0)
        QTimer::singleShot(reply.delayMs, this, send);
    else
        send();
}
