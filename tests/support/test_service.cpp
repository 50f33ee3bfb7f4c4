/*
 * Serves scripted HTTP answers on loopback. Server turns each incoming request into a
 * RecordedRequest, stores it, announces it with received() and passes it to handle(), which picks
 * a reply and writes it as raw bytes. Ordinary replies go out in one block, while endless and
 * dripping ones are handed to stream(). Sockets and timers run on the Qt event loop, so a test has
 * to keep that loop turning while it waits for an answer.
 */
#include "support/test_service.h"
#include "support/test_env.h"

#include <QAbstractHttpServer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHttpServerRequest>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpSocket>
#include <QTemporaryDir>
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
    // Inserted last, so a "success" key in the caller's fields is overwritten; refusal() does the
    // same with its two keys.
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

TestReply TestReply::redirect(const QString &location, int status)
{
    TestReply r = raw("<html><body>Moved</body></html>", "text/html", status);
    r.headers.append({"Location", location.toUtf8()});
    return r;
}

TestReply TestReply::stalled()
{
    TestReply r;
    r.stall = true;
    return r;
}

TestReply TestReply::dropped()
{
    TestReply r;
    r.drop = true;
    return r;
}

TestReply TestReply::endlessBody(const QByteArray &contentType)
{
    TestReply r;
    r.endless = true;
    r.contentType = contentType;
    return r;
}

TestReply TestReply::dripping(int everyMs, qint64 declared)
{
    TestReply r;
    r.dripMs = everyMs;
    r.declared = declared;
    return r;
}

QVariantMap RecordedRequest::json() const
{
    // A body that is not a JSON object gives an empty map, so a test that cares about the
    // difference looks at body itself.
    return QJsonDocument::fromJson(body).object().toVariantMap();
}

// ---------------------------------------------------------------------------------------

TestTls TestTls::selfSigned()
{
    TestTls out;
    const QString openssl = QStandardPaths::findExecutable(QStringLiteral("openssl"));
    if (!openssl.isEmpty()) {
        // The folder is deleted at the end of this block, so both files are read into memory
        // before then.
        QTemporaryDir dir;
        const QString cert = dir.filePath(QStringLiteral("cert.pem"));
        const QString key = dir.filePath(QStringLiteral("key.pem"));
        QProcess p;
        // -nodes leaves the key without a passphrase, so QSslKey can read it unaided. The
        // subjectAltName entry carries the IP address, which is what a client compares when it
        // connects to 127.0.0.1.
        p.start(openssl, {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
                          "-days", "2", "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1",
                          "-keyout", key, "-out", cert});
        // A program that fails to start or takes longer than 20 seconds falls through to the
        // stored pair.
        if (p.waitForFinished(20000) && p.exitCode() == 0) {
            QFile c(cert), k(key);
            if (c.open(QIODevice::ReadOnly) && k.open(QIODevice::ReadOnly)) {
                out.certificate = QSslCertificate(c.readAll(), QSsl::Pem);
                out.key = QSslKey(k.readAll(), QSsl::Ec, QSsl::Pem);
            }
        }
        // This also catches files that were read but did not parse as PEM.
        if (!out.isNull())
            return out;
    }
    const QString dir = TestEnv::sourceDir() + QStringLiteral("/tests/support/tls/");
    QFile c(dir + QStringLiteral("selfsigned_cert.pem")), k(dir + QStringLiteral("selfsigned_key.pem"));
    if (c.open(QIODevice::ReadOnly) && k.open(QIODevice::ReadOnly)) {
        out.certificate = QSslCertificate(c.readAll(), QSsl::Pem);
        out.key = QSslKey(k.readAll(), QSsl::Ec, QSsl::Pem);
    }
    // Still null when the stored pair cannot be read either; startTls() then returns false.
    return out;
}

// ---------------------------------------------------------------------------------------

class TestService::Server : public QAbstractHttpServer
{
public:
    explicit Server(TestService *owner) : m_owner(owner) {}

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override
    {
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
        // A repeated parameter keeps its last value in the map: "a=1&a=2" gives a = 2, while
        // rawQuery still holds both.
        const QUrlQuery q(url);
        for (const auto &item : q.queryItems(QUrl::FullyDecoded))
            rec.query.insert(item.first, item.second);
        for (const auto &h : request.headers())
            rec.headers.insert(h.first.toLower(), h.second);
        rec.body = request.body();
        static const QString prefix = QStringLiteral("/app/api_mobile/");
        // "/app/api_mobile/x/y.php" becomes "x/y". A path outside the prefix leaves the endpoint
        // empty, though the request is recorded all the same.
        if (rec.path.startsWith(prefix)) {
            rec.endpoint = rec.path.mid(prefix.size());
            if (rec.endpoint.endsWith(QLatin1String(".php")))
                rec.endpoint.chop(4);
        }
        // Recording comes before the signal, so a directly connected slot can read
        // requests.last(). The answer is chosen after it, so such a slot can still script the
        // reply to this very request.
        m_owner->requests.append(rec);
        emit m_owner->received(rec.endpoint);
        m_owner->handle(rec, socket);
        // True even for stalled replies: it tells the base class that the socket is taken care of
        // here.
        return true;
    }

    void missingHandler(const QHttpServerRequest &, QTcpSocket *) override {}

private:
    TestService *m_owner;
};

TestService::TestService(QObject *parent) : QObject(parent), m_server(std::make_unique<Server>(this)) {}

TestService::~TestService()
{
    // Runs while m_server still exists. Connections that have already gone are null in the list
    // and skipped.
    for (const auto &s : std::as_const(m_stalled))
        if (s)
            s->abort();
}

bool TestService::listenOn(quint16 port)
{
    // listen() returns the port really bound, or 0 on failure, so asking for port 0 still gives
    // base() a usable number.
    m_port = m_server->listen(QHostAddress::LocalHost, port);
    return m_port != 0;
}

bool TestService::start(quint16 port)
{
    m_tls = false;
    return listenOn(port);
}

bool TestService::startTls(const TestTls &tls, quint16 port)
{
    // Checked before any member changes, so a refused call leaves the service as it was.
    if (tls.isNull())
        return false;
    m_tls = true;
    // The certificate has to be in place before listening starts, since that is when the server is
    // created as a TLS one.
    m_server->sslSetup(tls.certificate, tls.key);
    return listenOn(port);
}

QString TestService::base() const
{
    return QStringLiteral("%1://127.0.0.1:%2/").arg(m_tls ? QStringLiteral("https") : QStringLiteral("http")).arg(m_port);
}

void TestService::on(const QString &endpoint, const TestReply &reply)
{
    // The reply is captured by value, so later changes to the caller's object have no effect. A
    // second on() for the endpoint replaces the first.
    m_standing.insert(endpoint, [reply](const RecordedRequest &) { return reply; });
}

void TestService::on(const QString &endpoint, Handler handler)
{
    m_standing.insert(endpoint, std::move(handler));
}

void TestService::once(const QString &endpoint, const TestReply &reply)
{
    // Served first in, first out: once(A), once(B) and on(C) answer four requests with A, B, C, C.
    m_queued[endpoint].enqueue(reply);
}

void TestService::clearScripts()
{
    // Recorded requests and the streamed count are kept.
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
    // Searched from the newest back. An empty endpoint matches any request, and no match gives a
    // default record with empty fields.
    for (auto it = requests.crbegin(); it != requests.crend(); ++it)
        if (endpoint.isEmpty() || it->endpoint == endpoint)
            return *it;
    return {};
}

namespace {
QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200: return "OK";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 422: return "Unprocessable Entity";
    case 500: return "Internal Server Error";
    default: return "Status";
    }
}
} // namespace

void TestService::handle(const RecordedRequest &req, QTcpSocket *socket)
{
    TestReply reply;
    auto queued = m_queued.find(req.endpoint);
    // A drained queue stays in the hash, so finding the entry is not enough: dequeuing from an
    // empty queue is not allowed.
    if (queued != m_queued.end() && !queued->isEmpty()) {
        reply = queued->dequeue();
    } else if (auto h = m_standing.find(req.endpoint); h != m_standing.end()) {
        reply = h.value()(req);
    } else {
        reply = TestReply::raw("<html><body><h1>404 Not Found</h1></body></html>", "text/html", 404);
    }

    QPointer<QTcpSocket> target(socket);
    // Tested first, so these replies start at once whatever delayMs says; stall likewise comes
    // before any delay.
    if (reply.endless || reply.dripMs > 0) {
        m_stalled.append(target); // closed when the service goes away
        stream(reply, socket);
        return;
    }
    if (reply.stall) {
        m_stalled.append(target); // never answered; closed when the service goes away
        return;
    }
    // May run long after handle() has returned, so it owns a copy of the reply and watches the
    // socket through a QPointer.
    auto send = [target, reply] {
        if (!target) // the client gave up meanwhile
            return;
        // Decided inside the lambda so that a delay applies here too: dropped().after(200) cuts
        // the connection after 200 ms.
        if (reply.drop) {
            target->abort();
            return;
        }
        QByteArray out = "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reasonPhrase(reply.status) + "\r\n";
        if (!reply.contentType.isEmpty())
            out += "Content-Type: " + reply.contentType + "\r\n";
        // Taken from the real body, so the client knows where the answer ends although the
        // connection stays open.
        out += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n";
        for (const auto &h : reply.headers)
            out += h.first + ": " + h.second + "\r\n";
        out += "\r\n";
        out += reply.body;
        target->write(out);
    };
    // With the service as context object, an answer still pending when the service is destroyed is
    // not sent.
    if (reply.delayMs > 0)
        QTimer::singleShot(reply.delayMs, this, send);
    else
        send();
}

void TestService::stream(const TestReply &reply, QTcpSocket *socket)
{
    QPointer<QTcpSocket> target(socket);
    QByteArray head = "HTTP/1.1 200 OK\r\n";
    if (!reply.contentType.isEmpty())
        head += "Content-Type: " + reply.contentType + "\r\n";
    if (reply.endless) {
        // Chunks for as long as the client keeps reading: refilled whenever the socket drains.
        socket->write(head + "Transfer-Encoding: chunked\r\n\r\n");
        constexpr int kPiece = 64 * 1024;
        // A chunk is its size in hex, a line break, the data and another line break: 65536 bytes
        // are announced as "10000".
        const QByteArray piece = QByteArray::number(kPiece, 16) + "\r\n" + QByteArray(kPiece, ' ') + "\r\n";
        auto pump = [this, target, piece] {
            // write() only buffers, so without the limit this loop would not end while the client
            // stays connected. It stops once 4 * 65536 = 262144 bytes are waiting.
            while (target && target->state() == QAbstractSocket::ConnectedState && target->bytesToWrite() < 4 * kPiece) {
                target->write(piece);
                // Counts the payload alone, without the chunk framing or the opening two bytes.
                streamed += kPiece;
            }
        };
        // The socket is the context object, so the refilling ends with it.
        connect(socket, &QTcpSocket::bytesWritten, socket, pump);
        // Opens a JSON object that the spaces after it never complete.
        socket->write(QByteArray::number(2, 16) + "\r\n{\"\r\n");
        pump();
        return;
    }
    // One byte at a time: never silent long enough for an inactivity time-out. The default
    // announced length is under any cap, so only time can end it.
    socket->write(head + "Content-Length: " + QByteArray::number(reply.declared) + "\r\n\r\n{");
    // Owned by the socket, so the drip ends with it. At dripping(100), the default 1000000 bytes
    // would take about 28 hours.
    auto *timer = new QTimer(socket);
    connect(timer, &QTimer::timeout, socket, [this, target] {
        if (target && target->state() == QAbstractSocket::ConnectedState) {
            target->write(" ");
            ++streamed;
        }
    });
    timer->start(reply.dripMs);
}
