#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QQueue>
#include <QSslCertificate>
#include <QSslKey>
#include <QString>
#include <QUrlQuery>
#include <QVariantMap>

#include <functional>
#include <memory>

class QTcpSocket;

// One answer of the loopback test service.
struct TestReply
{
    int status = 200;
    QByteArray body;
    QByteArray contentType = "application/json"; // "" sends no Content-Type header
    int delayMs = 0;      // answer after this many milliseconds
    bool stall = false;   // never answer (time-out tests)
    bool drop = false;    // close the connection without an answer
    bool endless = false; // a 200 whose body never ends, sent as fast as the client reads
    int dripMs = 0;       // a 200 announcing a large body, then one byte every dripMs
    qint64 declared = 1000000; // the body length a dripping answer announces
    QList<QPair<QByteArray, QByteArray>> headers;

    static TestReply json(const QVariantMap &object, int status = 200);
    static TestReply ok(const QVariantMap &fields = {}); // {"success": true, ...fields}
    static TestReply refusal(const QString &message, int status = 200, const QVariantMap &extra = {});
    static TestReply raw(const QByteArray &body, const QByteArray &contentType, int status = 200);
    // A redirect to another address.
    static TestReply redirect(const QString &location, int status = 302);
    static TestReply stalled();
    static TestReply dropped();
    static TestReply endlessBody(const QByteArray &contentType = "application/json");
    static TestReply dripping(int everyMs, qint64 declared = 1000000);
    TestReply &after(int ms)
    {
        delayMs = ms;
        return *this;
    }
};
Q_DECLARE_METATYPE(TestReply) // a column of data-driven tests


// A request as the test service received it.
struct RecordedRequest
{
    QString method;
    QString path;      // "/app/api_mobile/ping.php"
    QString endpoint;  // "ping"
    QString rawQuery;  // as sent, still percent-encoded
    QVariantMap query; // decoded
    QHash<QByteArray, QByteArray> headers; // lower-case names
    QByteArray body;

    QByteArray header(const QByteArray &name) const { return headers.value(name.toLower()); }
    bool hasHeader(const QByteArray &name) const { return headers.contains(name.toLower()); }
    QVariantMap json() const;
};

// A self-signed certificate for 127.0.0.1 with its key, for TLS tests: made by the openssl
// program when it is installed, otherwise the test-only pair kept in tests/support/tls.
struct TestTls
{
    QSslCertificate certificate;
    QSslKey key;
    bool isNull() const { return certificate.isNull() || key.isNull(); }
    static TestTls selfSigned();
};

// The loopback test service: an HTTP server on 127.0.0.1 with a free port, scripted per
// endpoint, recording every request. Unscripted endpoints answer 404 with an HTML page.
// Answers are written straight to the socket, so delayed, stalled, dropped and malformed
// answers behave as a real server's would.
class TestService : public QObject
{
    Q_OBJECT
public:
    using Handler = std::function<TestReply(const RecordedRequest &)>;

    explicit TestService(QObject *parent = nullptr);
    ~TestService() override;

    bool start(quint16 port = 0);
    // The same service over TLS with the given certificate ("https://127.0.0.1:<port>/").
    bool startTls(const TestTls &tls, quint16 port = 0);
    quint16 port() const { return m_port; }
    // "http://127.0.0.1:<port>/" (https for a TLS service)
    QString base() const;

    // The standing answer of an endpoint.
    void on(const QString &endpoint, const TestReply &reply);
    void on(const QString &endpoint, Handler handler);
    // The standing answer of an endpoint (none when unscripted), to wrap it.
    Handler standing(const QString &endpoint) const { return m_standing.value(endpoint); }
    // Answers queued for the next requests to an endpoint, before its standing answer.
    void once(const QString &endpoint, const TestReply &reply);
    void clearScripts();

    QList<RecordedRequest> requests;
    // Body bytes written by endless and dripping answers so far.
    qint64 streamed = 0;
    QList<RecordedRequest> requestsTo(const QString &endpoint) const;
    int count(const QString &endpoint) const { return int(requestsTo(endpoint).size()); }
    RecordedRequest last(const QString &endpoint = {}) const;

signals:
    void received(const QString &endpoint);

private:
    class Server;
    friend class Server;
    void handle(const RecordedRequest &req, QTcpSocket *socket);
    void stream(const TestReply &reply, QTcpSocket *socket);
    bool listenOn(quint16 port);

    std::unique_ptr<Server> m_server;
    quint16 m_port = 0;
    bool m_tls = false;
    QHash<QString, Handler> m_standing;
    QHash<QString, QQueue<TestReply>> m_queued;
    QList<QPointer<QTcpSocket>> m_stalled;
};
