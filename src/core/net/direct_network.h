#pragma once

#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QNetworkAccessManager>
#include <QPointer>

class QAbstractSocket;
class DirectReply;

// A network manager whose http and https requests run on the event loop of its own thread,
// over sockets it owns (HTTP/1.1, connections kept alive, at most six at once per host),
// instead of on Qt's network thread. An abort closes the connection at once, and an answer's
// header section is capped while it arrives: a peer sending endless headers or an endless
// body costs a bounded amount of memory and nothing once the request is given up. Other
// schemes go through Qt's own handling. Replies behave as Qt's do (signals, attributes,
// redirect policies, transfer time-outs, errors), without Qt's cookie jar, cache or
// compression: a caller that keeps answers does its own caching.
class DirectNetwork : public QNetworkAccessManager
{
    Q_OBJECT
public:
    // Largest header section (status line and header lines) of an answer; a larger one fails
    // with ProtocolFailure.
    static constexpr qint64 kMaxHeaderBytes = 256 * 1024;
    static constexpr int kPerHost = 6;

    explicit DirectNetwork(QObject *parent = nullptr);
    ~DirectNetwork() override;

    // Connections open to any host, in use or idle (tests).
    int openConnections() const;

protected:
    QNetworkReply *createRequest(Operation op, const QNetworkRequest &request, QIODevice *outgoingData) override;

private:
    friend class DirectReply;
    struct Idle
    {
        QPointer<QAbstractSocket> socket;
        QElapsedTimer since;
    };
    // A kept-alive connection to `key`, or nothing.
    QAbstractSocket *takeIdle(const QString &key);
    // Whether another connection to `key` may be opened now.
    bool mayOpen(const QString &key) const;
    void opened(const QString &key, QAbstractSocket *socket);
    // The request is over with the connection: kept for the next one, or closed.
    void release(const QString &key, QAbstractSocket *socket, bool reusable);
    void wait(DirectReply *reply);
    void startWaiting(const QString &key);

    QHash<QString, QList<QPointer<QAbstractSocket>>> m_open; // per host, in use or idle
    QHash<QString, QList<Idle>> m_idle;
    QList<QPointer<DirectReply>> m_waiting;
};
