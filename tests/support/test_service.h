#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QQueue>
#include <QString>
#include <QUrlQuery>
#include <QVariantMap>

#include <functional>
#include <memory>

class QHttpServer;
class QHttpServerResponder;

// One answer of the loopback test service.
struct TestReply
{
    int status = 200;
    QByteArray body;
    QByteArray contentType = "application/json";
    int delayMs = 0;      // answer after this many milliseconds
    bool stall = false;   // never answer (time-out tests)
    bool drop = false;    // close the connection without an answer
    QList<QPair<QByteArray, QByteArray>> headers;

    static TestReply json(const QVariantMap &object, int status = 200);
    static TestReply ok(const QVariantMap &fields = {}); // {"success": true, ...fields}
    static TestReply refusal(const QString &message, int status = 200, const QVariantMap &extra = {});
    static TestReply raw(const QByteArray &body, const QByteArray &contentType, int status = 200);
    TestReply &after(int ms)
    {
        delayMs = ms;
        return *this;
    }
};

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
    QVariantMap json() const;
};

// The loopback test service: an HTTP server on 127.0.0.1 with a free port, scripted per
// endpoint, recording every request. Unscripted endpoints answer 404 with an HTML page.
class TestService : public QObject
{
    Q_OBJECT
public:
    using Handler = std::function<TestReply(const RecordedRequest &)>;

    explicit TestService(QObject *parent = nullptr);
    ~TestService() override;

    bool start(quint16 port = 0);
    quint16 port() const { return m_port; }
    // "http://127.0.0.1:<port>/"
    QString base() const;

    // The standing answer of an endpoint.
    void on(const QString &endpoint, const TestReply &reply);
    void on(const QString &endpoint, Handler handler);
    // Answers queued for the next requests to an endpoint, before its standing answer.
    void once(const QString &endpoint, const TestReply &reply);
    void clearScripts();

    QList<RecordedRequest> requests;
    QList<RecordedRequest> requestsTo(const QString &endpoint) const;
    int count(const QString &endpoint) const { return int(requestsTo(endpoint).size()); }
    RecordedRequest last(const QString &endpoint = {}) const;

signals:
    void received(const QString &endpoint);

private:
    void handle(const RecordedRequest &req, QHttpServerResponder &&responder);

    std::unique_ptr<QHttpServer> m_server;
    quint16 m_port = 0;
    QHash<QString, Handler> m_standing;
    QHash<QString, QQueue<TestReply>> m_queued;
    QList<std::shared_ptr<QHttpServerResponder>> m_stalled;
};
