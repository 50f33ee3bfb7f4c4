#pragma once

#include "core/api/api_exception.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <optional>

#include <QCoro/QCoroTask>

class QNetworkAccessManager;

// The answer of a probe (never throws).
struct RawResult
{
    QString url;
    std::optional<int> status;
    QString contentType;     // "" when absent
    qint64 ms = 0;
    QString body;
    std::optional<QVariantMap> json;
    QString error;           // "" when none
    bool redirected = false;

    // Body with white space runs collapsed, trimmed, cut to 400 characters + "…".
    QString snippet() const;
};

// The one door to the service: "<base>app/api_mobile/<endpoint>.php" with the session and
// client headers, the answer envelope rules and the offline copy of list answers.
class ApiClient : public QObject
{
    Q_OBJECT
public:
    static ApiClient &I();

    QCoro::Task<QVariantMap> get(QString endpoint, QVariantMap query = {});
    QCoro::Task<QVariantMap> post(QString endpoint, QVariantMap data = {});
    QCoro::Task<QVariantMap> upload(QString endpoint, QString filePath, QString field, QVariantMap fields = {});
    // The report export ("reports_export") written to `filePath` as it arrives (the file
    // appears only when complete); gives its size in bytes.
    QCoro::Task<qint64> download(QVariantMap query, QString filePath);
    QCoro::Task<RawResult> probe(QString endpoint, QVariantMap data = {}, QString method = QStringLiteral("GET"));

    // The answer object; a warning before it or a page after it is skipped.
    static std::optional<QVariantMap> decodeJson(const QByteArray &body);
    static std::optional<QVariantMap> decodeJson(const QString &text);
    // The cleaning of parameter maps: nulls dropped, booleans 1/0, Latin digits except in keys
    // containing "pass".
    static QVariantMap clean(const QVariantMap &map);

    // Full address of an endpoint (without query).
    static QString address(const QString &endpoint);
    // White space runs collapsed to one blank, trimmed, cut to `max` characters + "…".
    static QString snippet(const QString &text, int max = 300);
    static QString snippet(const QByteArray &utf8, int max = 300);

    std::optional<ApiException> lastError;
    std::function<void()> onUnauthorized;
    std::function<void(std::optional<QVariantMap>)> onMaintenance;

    // Time-outs in milliseconds; tests shorten them. 0 means none. Receive and send are
    // inactivity limits: they restart whenever bytes move. The totals bound a whole request,
    // so an answer dripping a byte at a time cannot hold it forever.
    struct Timeouts
    {
        int connect = 20000;
        int receive = 30000;
        int download = 90000;
        int uploadSend = 60000;
        int total = 120000;
        int uploadTotal = 600000;
        int downloadTotal = 600000;
    };
    Timeouts timeouts;

    // Largest answer bodies in bytes; a larger one fails with "invalid_response".
    struct Caps
    {
        qint64 answer = 32 * 1024 * 1024;
        qint64 download = 256 * 1024 * 1024;
    };
    Caps caps;

    // The manager of new requests (a DirectNetwork: requests run on this thread over its own
    // connections, no network thread; an abort closes the connection at once and header
    // sections are capped). A request abandoned before its end (a time-out, a cap, a failed
    // write) hands its manager over to renewNetwork, so later requests start on fresh
    // connections.
    QNetworkAccessManager *network() const { return m_nam; }
    // Later requests go through a fresh manager; `abandoned` is ended (its connections closed)
    // once its requests still under way are over. Nothing when it is no longer the current one.
    void renewNetwork(QNetworkAccessManager *abandoned);

signals:
    // A post or an upload is leaving for the service.
    void writeStarted();

private:
    explicit ApiClient(QObject *parent = nullptr);
    void endNetwork();
    QNetworkAccessManager *m_nam = nullptr;
};
