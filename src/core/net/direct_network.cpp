/*
 * Speaks HTTP/1.1 over plain and TLS sockets behind the QNetworkAccessManager interface. A request
 * becomes a DirectReply, whose queued begin() takes an idle socket from the pool, opens a new one
 * or joins the waiting list; send() then writes the head and feed() the body. Incoming bytes run
 * from pump() through process() to the header and body parsers, and deliver() hands body bytes to
 * the reader. complete() or fail() ends the reply and gives the socket back through dropSocket(),
 * upon which the pool wakes a waiting reply for the same host. A slot of the caller may delete or
 * abort the reply during a signal, so code that goes on after an emit first checks a QPointer to
 * itself.
 */
#include "core/net/direct_network.h"

#include <QBuffer>
#include <QMetaObject>
#include <QNetworkReply>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

#include <algorithm>

namespace {
constexpr qint64 kSocketBuffer = 64 * 1024;   // what a socket holds before the peer must wait
constexpr qint64 kSendAhead = 256 * 1024;     // body bytes queued on a socket at once
constexpr qint64 kMaxChunkLine = 4096;        // a chunk size line with its extensions
// Tested when takeIdle() looks at a connection; there is no timer, so an older one stays open
// until its key is asked for again or the server closes it.
constexpr qint64 kIdleMs = 50000;             // an idle connection older than this is closed

// Names the pool a URL belongs to: scheme, host and port. The host is lowered and the default port
// written out, so https with host Shop and no port gives the same key as https with host shop and
// port 443. Path and query play no part.
QString _keyOf(const QUrl &url)
{
    const bool https = url.scheme() == QLatin1String("https");
    return url.scheme() + QStringLiteral("://") + url.host(QUrl::FullyEncoded).toLower() + u':'
           + QString::number(url.port(https ? 443 : 80));
}

// Compares the normalised keys, so a default port written out in one URL and left out in the other
// still counts as the same origin.
bool _sameOrigin(const QUrl &a, const QUrl &b)
{
    return _keyOf(a) == _keyOf(b) && a.scheme() == b.scheme();
}

// Lets callers see the error codes Qt's own replies use. The three TLS errors fold into one
// handshake error, and a socket error not listed ends as UnknownNetworkError.
QNetworkReply::NetworkError _socketError(QAbstractSocket::SocketError e)
{
    switch (e) {
    case QAbstractSocket::ConnectionRefusedError: return QNetworkReply::ConnectionRefusedError;
    case QAbstractSocket::RemoteHostClosedError: return QNetworkReply::RemoteHostClosedError;
    case QAbstractSocket::HostNotFoundError: return QNetworkReply::HostNotFoundError;
    case QAbstractSocket::SocketTimeoutError: return QNetworkReply::TimeoutError;
    case QAbstractSocket::SslHandshakeFailedError:
    case QAbstractSocket::SslInternalError:
    case QAbstractSocket::SslInvalidUserDataError: return QNetworkReply::SslHandshakeFailedError;
    case QAbstractSocket::ProxyAuthenticationRequiredError: return QNetworkReply::ProxyAuthenticationRequiredError;
    case QAbstractSocket::ProxyConnectionRefusedError: return QNetworkReply::ProxyConnectionRefusedError;
    case QAbstractSocket::ProxyConnectionClosedError: return QNetworkReply::ProxyConnectionClosedError;
    case QAbstractSocket::ProxyConnectionTimeoutError: return QNetworkReply::ProxyTimeoutError;
    case QAbstractSocket::ProxyNotFoundError: return QNetworkReply::ProxyNotFoundError;
    case QAbstractSocket::ProxyProtocolError: return QNetworkReply::UnknownProxyError;
    default: return QNetworkReply::UnknownNetworkError;
    }
}

// The error Qt gives a complete answer with this status (NoError below 400).
QNetworkReply::NetworkError _statusError(int status)
{
    switch (status) {
    case 400: return QNetworkReply::ProtocolInvalidOperationError;
    case 401: return QNetworkReply::AuthenticationRequiredError;
    case 403: return QNetworkReply::ContentAccessDenied;
    case 404: return QNetworkReply::ContentNotFoundError;
    case 405: return QNetworkReply::ContentOperationNotPermittedError;
    case 407: return QNetworkReply::ProxyAuthenticationRequiredError;
    case 409: return QNetworkReply::ContentConflictError;
    case 410: return QNetworkReply::ContentGoneError;
    case 418: return QNetworkReply::ProtocolInvalidOperationError;
    case 500: return QNetworkReply::InternalServerError;
    case 501: return QNetworkReply::OperationNotImplementedError;
    case 503: return QNetworkReply::ServiceUnavailableError;
    default:
        // Codes without a case of their own fall to their class: 422 gives UnknownContentError,
        // 502 UnknownServerError. head() accepts statuses up to 999, so 600 also lands among the
        // server errors.
        if (status >= 400 && status < 500)
            return QNetworkReply::UnknownContentError;
        if (status >= 500)
            return QNetworkReply::UnknownServerError;
        return QNetworkReply::NoError;
    }
}
} // namespace

// One request and its answer over a connection of the manager's pool.
class DirectReply : public QNetworkReply
{
public:
    // Only prepares the request. No socket is touched and no signal sent until begin() runs from
    // the event loop, which gives the caller time to connect.
    DirectReply(DirectNetwork *nam, QNetworkAccessManager::Operation op, const QNetworkRequest &request,
                QIODevice *outgoing)
        : QNetworkReply(nam), m_nam(nam), m_outgoing(outgoing)
    {
        setRequest(request);
        setUrl(request.url());
        setOperation(op);
        // Unbuffered keeps QIODevice from holding a second copy: reads go straight to readData(),
        // and m_body stays the one place where unread body bytes wait.
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
        if (op == QNetworkAccessManager::CustomOperation)
            m_verb = request.attribute(QNetworkRequest::CustomVerbAttribute).toByteArray();
        else
            m_verb = op == QNetworkAccessManager::HeadOperation     ? "HEAD"
                     : op == QNetworkAccessManager::PostOperation   ? "POST"
                     : op == QNetworkAccessManager::PutOperation    ? "PUT"
                     : op == QNetworkAccessManager::DeleteOperation ? "DELETE"
                                                                     : "GET";
        if (m_outgoing) {
            // The body starts where the device stands, not at its beginning: a device of 100 bytes
            // at position 20 sends 80. The start is kept so that send() can rewind for a retry or
            // a redirect.
            m_bodyStart = m_outgoing->isSequential() ? 0 : m_outgoing->pos();
            if (!m_outgoing->isSequential()) {
                m_bodySize = m_outgoing->size() - m_bodyStart;
            } else {
                bool known = false;
                // With a declared length a sequential device is streamed and cannot be sent a
                // second time. Without one the body is buffered, since the head must state its
                // size, and the buffer can be replayed.
                m_bodySize = request.header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
                if (!known) { // no size given: taken whole now
                    m_buffered = m_outgoing->readAll();
                    m_bodySize = m_buffered.size();
                }
            }
        }
        const QVariant policy = request.attribute(QNetworkRequest::RedirectPolicyAttribute);
        // A policy set on the request wins over the manager's.
        m_policy = policy.isValid() ? QNetworkRequest::RedirectPolicy(policy.toInt()) : nam->redirectPolicy();
        m_maxRedirects = request.maximumRedirectsAllowed();
        connect(this, &QNetworkReply::redirectAllowed, this, [this] {
            if (m_redirectPending.isValid())
                follow(m_redirectPending);
        });
        // As Qt's: no byte either way for this long aborts the transfer.
        const int idleMs = request.transferTimeout() > 0 ? request.transferTimeout() : nam->transferTimeout();
        if (idleMs > 0) {
            m_idleTimer = new QTimer(this);
            m_idleTimer->setSingleShot(true);
            m_idleTimer->setInterval(idleMs);
            connect(m_idleTimer, &QTimer::timeout, this, [this] { abort(); });
            // The clock runs from construction, so time spent waiting for a place in the pool or
            // connecting counts as well; only moved() starts it over.
            m_idleTimer->start();
        }
    }

    // An unfinished answer may still be under way on the socket, so it is closed and its place
    // freed. After complete() or fail() there is no socket left and this does nothing.
    ~DirectReply() override { dropSocket(false); }

    QString key() const { return _keyOf(url()); }

    // Starts on a kept-alive connection, a new one, or waits for a place.
    void begin()
    {
        // The call was queued, so the reply may have been aborted before it ran.
        if (isFinished())
            return;
        const QString scheme = url().scheme();
        if ((scheme != QLatin1String("http") && scheme != QLatin1String("https")) || url().host().isEmpty()) {
            fail(QNetworkReply::ProtocolUnknownError, QStringLiteral("Protocol \"%1\" is unknown").arg(scheme));
            return;
        }
        // A retry passes over the idle connections, because its last attempt failed on one of them
        // and the others may be just as dead.
        if (QAbstractSocket *idle = m_retried ? nullptr : m_nam->takeIdle(key())) {
            use(idle, true);
            send();
            return;
        }
        // At the limit the reply stays in Stage::Waiting, and startWaiting() calls begin() again
        // once a connection is released.
        if (!m_nam->mayOpen(key())) {
            m_nam->wait(this);
            return;
        }
        QAbstractSocket *socket = nullptr;
        const quint16 port = quint16(url().port(scheme == QLatin1String("https") ? 443 : 80));
        if (scheme == QLatin1String("https")) {
            // The manager is the parent, not the reply: the socket has to outlive this reply to
            // serve the next one.
            auto *ssl = new QSslSocket(m_nam);
            ssl->setSslConfiguration(request().sslConfiguration());
            socket = ssl;
        } else {
            socket = new QTcpSocket(m_nam);
        }
        socket->setReadBufferSize(kSocketBuffer);
        // Registered before it connects, so that a connection still being set up already counts
        // towards the limit per host.
        m_nam->opened(key(), socket);
        // Signals are connected before the connection starts, so an early error is not missed.
        use(socket, false);
        if (auto *ssl = qobject_cast<QSslSocket *>(socket))
            ssl->connectToHostEncrypted(url().host(), port);
        else
            socket->connectToHost(url().host(), port);
    }

    void abort() override
    {
        if (isFinished())
            return;
        fail(QNetworkReply::OperationCanceledError, QStringLiteral("Operation canceled"));
    }

    void close() override
    {
        abort();
        QNetworkReply::close();
    }

    // Unread body bytes: with 1000 in m_body and m_bodyAt at 300, 700 remain, plus whatever the
    // base class holds.
    qint64 bytesAvailable() const override { return m_body.size() - m_bodyAt + QNetworkReply::bytesAvailable(); }
    bool isSequential() const override { return true; }

    void setReadBufferSize(qint64 size) override
    {
        QNetworkReply::setReadBufferSize(size);
        // A larger limit may make room for bytes the socket already holds, and the socket sends no
        // new readyRead for those.
        resumeSoon();
    }

    void ignoreSslErrors() override
    {
        // Remembered because the call may come before begin() has made a socket; use() applies it
        // then.
        m_ignoreAllSsl = true;
        if (auto *ssl = qobject_cast<QSslSocket *>(m_socket.data()))
            ssl->ignoreSslErrors();
    }

protected:
    qint64 readData(char *data, qint64 max) override
    {
        const qint64 n = std::min<qint64>(max, m_body.size() - m_bodyAt);
        // -1 tells the reader that the body has ended, 0 that more may come.
        if (n <= 0)
            return isFinished() ? -1 : 0;
        std::copy_n(m_body.constData() + m_bodyAt, n, data);
        m_bodyAt += n;
        if (m_bodyAt == m_body.size()) {
            m_body.clear();
            m_bodyAt = 0;
        } else if (m_bodyAt > 1024 * 1024 && m_bodyAt * 2 > m_body.size()) {
            // The read part is cut off only past 1 MiB and when it is more than half of the
            // buffer. Many small reads then do not shift the rest each time: of 4 MiB, the first
            // cut comes once more than 2 MiB are read.
            m_body.remove(0, m_bodyAt);
            m_bodyAt = 0;
        }
        resumeSoon();
        return n;
    }

    void ignoreSslErrorsImplementation(const QList<QSslError> &errors) override
    {
        // Kept for the sslErrors handler in use(), as the handshake may not have begun yet.
        m_ignoreSsl = errors;
        if (auto *ssl = qobject_cast<QSslSocket *>(m_socket.data()))
            ssl->ignoreSslErrors(errors);
    }

    void sslConfigurationImplementation(QSslConfiguration &configuration) const override
    {
        // While a socket is attached its live configuration is given; before begin() and after the
        // end it is the one from the request.
        if (auto *ssl = qobject_cast<QSslSocket *>(m_socket.data()))
            configuration = ssl->sslConfiguration();
        else
            configuration = request().sslConfiguration();
    }

private:
    // Waiting means no socket, also between a redirect and follow(). send() enters Head before the
    // body is out, so an answer that comes early is parsed while the upload still runs. Done is
    // final.
    enum class Stage { Waiting, Connecting, Head, Body, Done };
    // How the end of the body is known; answerHead() chooses it from the headers.
    enum class Mode { None, Length, Chunked, UntilClose };
    // Runs Size, Data, DataEnd and back to Size; a size of 0 leads to Trailer instead.
    enum class Chunk { Size, Data, DataEnd, Trailer };

    void use(QAbstractSocket *socket, bool reused)
    {
        m_socket = socket;
        m_reused = reused;
        m_stage = reused ? Stage::Head : Stage::Connecting;
        if (auto *ssl = qobject_cast<QSslSocket *>(socket)) {
            connect(ssl, &QSslSocket::encrypted, this, [this] {
                if (m_stage != Stage::Connecting)
                    return;
                emit encrypted();
                send();
            });
            connect(ssl, &QSslSocket::sslErrors, this, [this, ssl](const QList<QSslError> &errors) {
                QPointer<DirectReply> self(this);
                // A slot may delete or abort the reply here. An abort drops the socket, which the
                // comparison with m_socket detects.
                emit sslErrors(errors);
                if (!self || ssl != m_socket)
                    return;
                if (m_ignoreAllSsl)
                    ssl->ignoreSslErrors();
                else if (!m_ignoreSsl.isEmpty())
                    ssl->ignoreSslErrors(m_ignoreSsl);
            });
            // The flag can be set before the handshake; a list of particular errors is applied in
            // the handler above, once they are known.
            if (m_ignoreAllSsl)
                ssl->ignoreSslErrors();
        } else {
            connect(socket, &QAbstractSocket::connected, this, [this] {
                if (m_stage == Stage::Connecting)
                    send();
            });
        }
        connect(socket, &QIODevice::readyRead, this, [this] { pump(); });
        connect(socket, &QIODevice::bytesWritten, this, [this](qint64 n) { written(n); });
        connect(socket, &QAbstractSocket::errorOccurred, this, [this](QAbstractSocket::SocketError e) { broken(e); });
        // A closed connection can report both errorOccurred and disconnected. The first call of
        // broken() normally lets go of the socket and its signals, so the second finds nothing to
        // do.
        connect(socket, &QAbstractSocket::disconnected, this, [this] { broken(QAbstractSocket::RemoteHostClosedError); });
    }

    // The socket given back to the pool (kept alive when `reusable`), or closed.
    void dropSocket(bool reusable)
    {
        QAbstractSocket *socket = m_socket.data();
        // Cleared before the pool is called, so that nothing reached from there still takes the
        // socket for this reply's.
        m_socket.clear();
        if (!socket)
            return;
        // Must come before release(): an abort emits disconnected, which would lead back into
        // broken().
        socket->disconnect(this);
        if (m_nam)
            m_nam->release(_keyOf(url()), socket, reusable);
        else
            socket->abort();
    }

    void send()
    {
        m_stage = Stage::Head;
        // Leaves path and query, percent-encoded; a fragment is never sent to a server.
        QByteArray target = url().toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority | QUrl::RemoveFragment);
        if (target.isEmpty())
            target = "/";
        QByteArray host = url().host(QUrl::FullyEncoded).toUtf8();
        // An IPv6 literal has colons of its own, and the brackets keep them apart from the port.
        if (host.contains(':'))
            host = '[' + host + ']';
        const bool https = url().scheme() == QLatin1String("https");
        const int port = url().port(https ? 443 : 80);
        // Port 8443 over https is written out, 443 is not.
        if (port != (https ? 443 : 80))
            host += ':' + QByteArray::number(port);
        QByteArray head = m_verb + ' ' + target + " HTTP/1.1\r\nHost: " + host + "\r\n";
        const QNetworkRequest r = request();
        for (const QByteArray &name : r.rawHeaderList()) {
            const QByteArray lower = name.toLower();
            // These are computed here. A copy from the caller would appear twice, and a Host of
            // its own would be wrong after a redirect to another host.
            if (lower == "host" || lower == "content-length" || lower == "connection" || lower == "transfer-encoding")
                continue;
            head += name + ": " + r.rawHeader(name) + "\r\n";
        }
        // A POST or PUT without a body states a length of 0, so the server does not wait for one;
        // a DELETE without a body sends no length.
        if (m_outgoing || m_verb == "POST" || m_verb == "PUT")
            head += "Content-Length: " + QByteArray::number(std::max<qint64>(m_bodySize, 0)) + "\r\n";
        head += "Connection: keep-alive\r\n\r\n";
        // The counters start over because send() runs again after a retry or a redirect.
        // m_bodyReported is kept, so a replayed body reports no progress until it passes the old
        // mark.
        m_headToSend = head.size();
        m_written = 0;
        m_queued = 0;
        m_sentReported = false;
        // A previous attempt may have read the device to its end.
        if (m_outgoing && !m_outgoing->isSequential())
            m_outgoing->seek(m_bodyStart);
        m_socket->write(head);
        feed();
    }

    // Queues more of the body while the socket has room.
    void feed()
    {
        if (!m_socket)
            return;
        // Bounds the memory an upload takes. With a 1 MiB body and nothing sent yet, four pieces
        // of 64 KiB are queued; then the loop stops, and written() calls feed() again as the
        // socket drains.
        while (m_queued < m_bodySize && m_socket->bytesToWrite() < kSendAhead) {
            QByteArray piece;
            // If the caller has deleted the device, m_outgoing is null, the piece comes out empty
            // and the request fails below.
            if (!m_buffered.isNull() || !m_outgoing) {
                piece = m_buffered.mid(m_queued, 64 * 1024);
            } else {
                piece = m_outgoing->read(std::min<qint64>(64 * 1024, m_bodySize - m_queued));
            }
            if (piece.isEmpty()) {
                if (m_outgoing && m_outgoing->isSequential() && m_buffered.isNull())
                    return; // more comes later (readyRead of the device is not followed)
                // The head has promised m_bodySize bytes, so a body that falls short cannot simply
                // end; failing closes the connection.
                fail(QNetworkReply::UnknownContentError, QStringLiteral("The request body could not be read"));
                return;
            }
            m_socket->write(piece);
            m_queued += piece.size();
        }
    }

    void written(qint64 n)
    {
        m_written += n;
        moved();
        // The socket counts head and body together. With a head of 200 bytes and a body of 1000,
        // 700 written means 500 of the body.
        const qint64 body = std::clamp<qint64>(m_written - m_headToSend, 0, std::max<qint64>(m_bodySize, 0));
        QPointer<DirectReply> self(this);
        if (m_bodySize > 0 && body > 0 && body > m_bodyReported) {
            m_bodyReported = body;
            emit uploadProgress(body, m_bodySize);
            if (!self)
                return;
        }
        // Reported once per attempt, when head and body have both left. complete() later needs the
        // flag to decide on reuse.
        if (!m_sentReported && m_written >= m_headToSend + std::max<qint64>(m_bodySize, 0)) {
            m_sentReported = true;
            emit requestSent();
            if (!self)
                return;
        }
        feed();
    }

    void resumeSoon()
    {
        if (m_socket && !m_resumeQueued && m_socket->bytesAvailable() > 0) {
            m_resumeQueued = true;
            // Queued because readData() often runs inside the reader's own readyRead slot, where a
            // direct pump() would emit readyRead again. The flag turns many small reads into one
            // call.
            QMetaObject::invokeMethod(this, [this] {
                m_resumeQueued = false;
                pump();
            }, Qt::QueuedConnection);
        }
    }

    // Room in the reply for more of the body (its read buffer size, when one is set).
    qint64 room() const
    {
        const qint64 limit = readBufferSize();
        // The limit holds for the body alone; headers are read whatever it is, or a small limit
        // could stop the answer from starting.
        if (limit <= 0 || m_stage != Stage::Body)
            return kSocketBuffer;
        // With a limit of 10000 and 7000 unread, 3000 fit. At 0 pump() stops, the socket's buffer
        // fills and the peer has to wait.
        return std::max<qint64>(0, limit - (m_body.size() - m_bodyAt));
    }

    // Takes what the socket holds, as far as there is room.
    void pump()
    {
        QPointer<DirectReply> self(this);
        // A slot may take the socket away or finish the reply between two rounds, so the
        // conditions are tested again each time.
        while (self && m_socket && m_stage != Stage::Done && m_stage != Stage::Connecting) {
            const qint64 want = std::min(room(), m_socket->bytesAvailable());
            if (want <= 0)
                break;
            m_in += m_socket->read(want);
            moved();
            if (!process())
                return;
        }
    }

    // Consumes m_in; false once the reply is over or gone.
    bool process()
    {
        QPointer<DirectReply> self(this);
        while (self && m_stage != Stage::Done) {
            if (m_stage == Stage::Head) {
                // False from head() can mean that bytes are missing, that a redirect took over or
                // that the reply ended. Only the last, or a deleted reply, is passed on to the
                // caller as false.
                if (!head())
                    return self && m_stage != Stage::Done;
            } else if (m_stage == Stage::Body) {
                if (!body())
                    return self && m_stage != Stage::Done;
            } else {
                return true;
            }
        }
        return false;
    }

    // One header section; false when more bytes are needed or it ended the reply.
    bool head()
    {
        // Goes back 3 bytes, because the end mark may be split between reads: with 100 bytes
        // searched and CR LF CR as the last three, the search resumes at 97 and finds the whole
        // mark.
        qsizetype end = m_in.indexOf("\r\n\r\n", std::max<qsizetype>(0, m_scanned - 3));
        qsizetype skip = 4;
        const qsizetype bare = m_in.indexOf("\n\n", std::max<qsizetype>(0, m_scanned - 1));
        // Bare line feeds are accepted as well, and whichever mark comes first ends the section.
        if (bare >= 0 && (end < 0 || bare < end)) {
            end = bare;
            skip = 2;
        }
        if (end < 0) {
            m_scanned = m_in.size();
            if (m_in.size() > DirectNetwork::kMaxHeaderBytes)
                fail(QNetworkReply::ProtocolFailure,
                     QStringLiteral("Header section larger than %1 bytes").arg(DirectNetwork::kMaxHeaderBytes));
            return false;
        }
        // A section that arrives complete in the same read skips the check above, so its size is
        // tested here too.
        if (end > DirectNetwork::kMaxHeaderBytes) {
            fail(QNetworkReply::ProtocolFailure,
                 QStringLiteral("Header section larger than %1 bytes").arg(DirectNetwork::kMaxHeaderBytes));
            return false;
        }
        const QByteArray section = m_in.left(end);
        // What remains in m_in is the start of the body, or the next header section after an
        // interim answer.
        m_in.remove(0, end + skip);
        m_scanned = 0;
        QList<QByteArray> lines = section.split('\n');
        for (QByteArray &line : lines) {
            if (line.endsWith('\r'))
                line.chop(1);
        }
        const QByteArray statusLine = lines.value(0);
        const QList<QByteArray> parts = statusLine.split(' ');
        bool ok = false;
        const int status = parts.value(1).toInt(&ok);
        // value(1) is empty when the line has no second part, which makes the conversion fail and
        // ends the reply here.
        if (!statusLine.startsWith("HTTP/1.") || !ok || status < 100 || status > 999) {
            fail(QNetworkReply::ProtocolFailure, QStringLiteral("Invalid status line in the answer"));
            return false;
        }
        // From here on broken() does not resend the request; an interim answer counts too, as it
        // shows that the server has seen it.
        m_gotAnswer = true;
        // Returning true makes process() call head() again for the next section. 101 is taken as
        // the final answer.
        if (status >= 100 && status < 200 && status != 101)
            return true; // an interim answer; the real one follows
        m_http10 = statusLine.startsWith("HTTP/1.0");
        m_status = status;
        // Two is added for the two spaces: in "HTTP/1.1 404 Not Found" the reason starts at 8 + 3
        // + 2 = 13.
        m_reason = parts.size() > 2 ? statusLine.mid(parts.value(0).size() + parts.value(1).size() + 2) : QByteArray();
        m_headers.clear();
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QByteArray &line = lines.at(i);
            // A line that begins with white space continues the header before it and is joined to
            // it by one space.
            if ((line.startsWith(' ') || line.startsWith('\t')) && !m_headers.isEmpty()) {
                m_headers.last().second += ' ' + line.trimmed();
                continue;
            }
            const qsizetype colon = line.indexOf(':');
            // Lines without a colon or with nothing before it are passed over.
            if (colon <= 0)
                continue;
            m_headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
        }
        return answerHead();
    }

    QByteArray headerValue(const char *name) const
    {
        QByteArray out;
        for (const auto &h : m_headers) {
            // Repeated headers are joined in the order they came, so a search for a word such as
            // chunked covers all of them.
            if (h.first.compare(name, Qt::CaseInsensitive) == 0)
                out = out.isEmpty() ? h.second : out + ", " + h.second;
        }
        return out;
    }

    bool answerHead()
    {
        const QByteArray location = headerValue("location");
        // A redirect without a Location, or under the manual policy, is handed to the caller like
        // any other answer.
        const bool redirect = (m_status == 301 || m_status == 302 || m_status == 303 || m_status == 307
                               || m_status == 308)
                              && !location.isEmpty() && m_policy != QNetworkRequest::ManualRedirectPolicy;
        if (redirect)
            return redirectTo(url().resolved(QUrl::fromEncoded(location)));
        applyHeaders();
        const QByteArray connection = headerValue("connection").toLower();
        // HTTP/1.0 closes unless keep-alive is stated; later versions stay open unless close is.
        m_keepAlive = m_http10 ? connection.contains("keep-alive") : !connection.contains("close");
        bool known = false;
        const qint64 length = headerValue("content-length").toLongLong(&known);
        // The order matters: these answers have no body even if they state a length, and chunked
        // coding wins over Content-Length.
        if (m_verb == "HEAD" || m_status == 204 || m_status == 304) {
            m_mode = Mode::None;
        } else if (headerValue("transfer-encoding").toLower().contains("chunked")) {
            m_mode = Mode::Chunked;
            // A reply may parse several answers over its redirects, so the chunk state is set
            // afresh.
            m_chunk = Chunk::Size;
        } else if (known && length >= 0) {
            m_mode = Mode::Length;
            m_left = length;
        } else {
            m_mode = Mode::UntilClose;
            // Here the end of the connection marks the end of the body, so there is nothing left
            // to reuse.
            m_keepAlive = false;
        }
        // -1 is how downloadProgress() says that the total is unknown.
        m_total = m_mode == Mode::Length ? m_left : -1;
        m_stage = Stage::Body;
        QPointer<DirectReply> self(this);
        emit metaDataChanged();
        if (!self || m_stage == Stage::Done)
            return false;
        // A length of 0 has to finish here: body() would find nothing to take and wait for bytes
        // that never come.
        if (m_mode == Mode::None || (m_mode == Mode::Length && m_left == 0)) {
            complete();
            return false;
        }
        return true;
    }

    void applyHeaders()
    {
        setAttribute(QNetworkRequest::HttpStatusCodeAttribute, m_status);
        setAttribute(QNetworkRequest::HttpReasonPhraseAttribute, QString::fromLatin1(m_reason));
        QList<QByteArray> seen;
        for (const auto &h : std::as_const(m_headers)) {
            const QByteArray lower = h.first.toLower();
            // setRawHeader() replaces an earlier value of the same name, so repeats are merged
            // first and set once, under the first spelling.
            if (seen.contains(lower))
                continue;
            seen.append(lower);
            QByteArray value;
            for (const auto &other : std::as_const(m_headers)) {
                // Cookies are joined by a line feed, because a comma can be part of a cookie's
                // expiry date.
                if (other.first.toLower() == lower)
                    value = value.isEmpty() ? other.second : value + (lower == "set-cookie" ? "\n" : ", ") + other.second;
            }
            setRawHeader(h.first, value);
        }
    }

    bool redirectTo(const QUrl &target)
    {
        const auto stop = [this](QNetworkReply::NetworkError e, const QString &text) {
            // The refused redirect's status and headers are still shown to the caller.
            applyHeaders();
            fail(e, text);
            return false;
        };
        // Counts over the whole chain: with a maximum of 2, the third redirect fails.
        if (++m_redirects > m_maxRedirects)
            return stop(QNetworkReply::TooManyRedirectsError, QStringLiteral("Too many redirects"));
        const QString scheme = target.scheme();
        if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
            return stop(QNetworkReply::ProtocolUnknownError, QStringLiteral("Unknown redirect protocol"));
        const bool lessSafe = url().scheme() == QLatin1String("https") && scheme == QLatin1String("http");
        if (m_policy == QNetworkRequest::SameOriginRedirectPolicy && !_sameOrigin(url(), target))
            return stop(QNetworkReply::InsecureRedirectError, QStringLiteral("Insecure redirect"));
        if ((m_policy == QNetworkRequest::NoLessSafeRedirectPolicy || m_policy == QNetworkRequest::UserVerifiedRedirectPolicy)
            && lessSafe)
            return stop(QNetworkReply::InsecureRedirectError, QStringLiteral("Insecure redirect"));
        // This connection still carries the redirect's body: closed, not reused.
        dropSocket(false);
        m_stage = Stage::Waiting;
        // The rest belongs to the old answer and would be parsed as the start of the next.
        m_in.clear();
        // 303 turns methods other than HEAD into GET, 301 and 302 turn only POST; after 307 and
        // 308 the same method and body are sent again.
        if (m_status == 303 || ((m_status == 301 || m_status == 302) && m_verb == "POST")) {
            if (m_verb != "HEAD") {
                m_verb = "GET";
                setOperation(QNetworkAccessManager::GetOperation);
                m_outgoing = nullptr;
                m_buffered = QByteArray();
                m_bodySize = 0;
            }
        }
        QPointer<DirectReply> self(this);
        if (m_policy == QNetworkRequest::UserVerifiedRedirectPolicy) {
            // Stored before the signal, because a slot may emit redirectAllowed at once, and the
            // handler from the constructor follows only a valid URL.
            m_redirectPending = target;
            emit redirected(target);
            return false;
        }
        emit redirected(target);
        if (self)
            follow(target);
        return false;
    }

    void follow(const QUrl &target)
    {
        m_redirectPending = QUrl();
        if (isFinished())
            return;
        setUrl(target);
        // The next host gets a retry of its own, whatever happened on the last one.
        m_retried = false;
        m_gotAnswer = false;
        begin();
    }

    // What has come of the bytes still owed (a length, or a chunk's), taken off the input.
    QByteArray takeLeft()
    {
        // With 100 bytes owed and 30 received, 30 are taken and 70 stay owed; bytes beyond the
        // debt stay in m_in.
        const qint64 n = std::min<qint64>(m_left, m_in.size());
        if (n <= 0)
            return {};
        const QByteArray part = m_in.left(n);
        m_in.remove(0, n);
        m_left -= n;
        return part;
    }

    bool body()
    {
        switch (m_mode) {
        case Mode::None:
            complete();
            return false;
        case Mode::Length: {
            const QByteArray part = takeLeft();
            if (part.isEmpty())
                return false;
            if (!deliver(part))
                return false;
            // Surplus bytes are left in m_in on purpose: complete() sees them and does not reuse
            // the connection.
            if (m_left == 0) {
                complete();
                return false;
            }
            return !m_in.isEmpty();
        }
        // This mode does not finish here; broken() completes the reply when the server closes.
        case Mode::UntilClose: {
            if (m_in.isEmpty())
                return false;
            const QByteArray part = m_in;
            m_in.clear();
            deliver(part);
            return false;
        }
        case Mode::Chunked:
            return chunked();
        }
        return false;
    }

    // Takes as many chunk parts as m_in holds and keeps its place in m_chunk between calls. For
    // "5", "hello", "0" and an empty line, each with its line end, it reads the size 5, delivers
    // hello, takes the line end, reads the size 0 and completes at the empty trailer line.
    bool chunked()
    {
        for (;;) {
            if (m_chunk == Chunk::Size || m_chunk == Chunk::Trailer) {
                const qsizetype nl = m_in.indexOf('\n');
                if (nl < 0) {
                    // Without a limit, a peer that never ends the line would make m_in grow on and
                    // on.
                    if (m_in.size() > kMaxChunkLine) {
                        fail(QNetworkReply::ProtocolFailure, QStringLiteral("Invalid chunk in the answer"));
                    }
                    return false;
                }
                QByteArray line = m_in.left(nl).trimmed();
                m_in.remove(0, nl + 1);
                if (m_chunk == Chunk::Trailer) {
                    // Summed over all trailer lines, as each could be short on its own. The fields
                    // themselves are dropped.
                    m_trailerBytes += nl + 1;
                    if (m_trailerBytes > DirectNetwork::kMaxHeaderBytes) {
                        fail(QNetworkReply::ProtocolFailure,
                             QStringLiteral("Header section larger than %1 bytes").arg(DirectNetwork::kMaxHeaderBytes));
                        return false;
                    }
                    if (line.isEmpty()) {
                        complete();
                        return false;
                    }
                    continue;
                }
                // A size line may carry extensions: "1a;x=1" is cut to 1a, which is 26 in
                // hexadecimal.
                if (const qsizetype semi = line.indexOf(';'); semi >= 0)
                    line.truncate(semi);
                bool ok = false;
                const qint64 size = line.trimmed().toLongLong(&ok, 16);
                // A size too large for qint64 fails the conversion and ends here as well.
                if (!ok || size < 0) {
                    fail(QNetworkReply::ProtocolFailure, QStringLiteral("Invalid chunk in the answer"));
                    return false;
                }
                m_left = size;
                m_chunk = size == 0 ? Chunk::Trailer : Chunk::Data;
                continue;
            }
            if (m_chunk == Chunk::Data) {
                const QByteArray part = takeLeft();
                if (part.isEmpty())
                    return false;
                // Moves on before deliver() runs the caller's slots, so the state already fits
                // m_in if they lead back into pump().
                if (m_left == 0)
                    m_chunk = Chunk::DataEnd;
                if (!deliver(part))
                    return false;
                continue;
            }
            // DataEnd: the line end after a chunk's data.
            const qsizetype nl = m_in.indexOf('\n');
            if (nl < 0) {
                // No more than a carriage return should stand before the line feed; longer input
                // without one means the stated size was wrong.
                if (m_in.size() > 2)
                    fail(QNetworkReply::ProtocolFailure, QStringLiteral("Invalid chunk in the answer"));
                return false;
            }
            if (!m_in.left(nl).trimmed().isEmpty()) {
                fail(QNetworkReply::ProtocolFailure, QStringLiteral("Invalid chunk in the answer"));
                return false;
            }
            m_in.remove(0, nl + 1);
            m_chunk = Chunk::Size;
        }
    }

    // Body bytes for the reader; false when the reply ended or went away meanwhile.
    bool deliver(const QByteArray &part)
    {
        // When the reader has taken everything, the new part replaces the buffer instead of being
        // appended to bytes already read.
        if (m_bodyAt == m_body.size()) {
            m_body = part;
            m_bodyAt = 0;
        } else {
            m_body.append(part);
        }
        m_received += part.size();
        QPointer<DirectReply> self(this);
        emit readyRead();
        // The slot may have aborted or deleted the reply; the parsers stop on false and touch no
        // member afterwards.
        if (!self || isFinished())
            return false;
        emit downloadProgress(m_received, m_total);
        return self && !isFinished();
    }

    // Bytes went one way or the other: the transfer time-out starts over.
    void moved()
    {
        // A timer that has fired or been stopped is not started again by late bytes.
        if (m_idleTimer && m_idleTimer->isActive())
            m_idleTimer->start();
    }

    void complete()
    {
        if (m_idleTimer)
            m_idleTimer->stop();
        // Reuse needs a connection that stands exactly between two requests: kept alive, no
        // surplus input, and the request fully sent. If a server answers 413 halfway through an
        // upload, the rest of the body is still owed, so the connection is closed.
        const bool reusable = m_keepAlive && m_in.isEmpty() && m_queued >= m_bodySize && m_sentReported;
        m_stage = Stage::Done;
        dropSocket(reusable);
        const QNetworkReply::NetworkError e = _statusError(m_status);
        QPointer<DirectReply> self(this);
        // Set before the signals, so that slots already see the reply as finished and a read past
        // the last byte gives -1.
        setFinished(true);
        // An HTTP error status still counts as a complete answer: its headers and body stay
        // readable, and finished() follows the error.
        if (e != QNetworkReply::NoError) {
            setError(e, QStringLiteral("Error transferring %1 - server replied: %2")
                            .arg(url().toString(), QString::fromLatin1(m_reason)));
            emit errorOccurred(e);
            if (!self)
                return;
        }
        emit finished();
    }

    void fail(QNetworkReply::NetworkError e, const QString &text)
    {
        // The first failure wins, and later ones change neither the error nor emit again.
        if (isFinished())
            return;
        m_stage = Stage::Done;
        // A redirectAllowed that comes after the failure then has nothing to follow.
        m_redirectPending = QUrl();
        if (m_idleTimer)
            m_idleTimer->stop();
        dropSocket(false);
        // A reply that fails while it waits for a place would otherwise stay on the list.
        if (m_nam)
            m_nam->m_waiting.removeAll(QPointer<DirectReply>(this));
        setError(e, text);
        setFinished(true);
        QPointer<DirectReply> self(this);
        emit errorOccurred(e);
        if (self)
            emit finished();
    }

    void broken(QAbstractSocket::SocketError e)
    {
        QAbstractSocket *socket = m_socket.data();
        if (!socket || m_stage == Stage::Done || m_stage == Stage::Waiting)
            return;
        // What arrived before the end is still read.
        if (m_stage != Stage::Connecting && socket->bytesAvailable() > 0) {
            // Takes everything, past the reader's buffer limit, because the bytes are lost once
            // the socket is dropped.
            m_in += socket->readAll();
            QPointer<DirectReply> self(this);
            // The last bytes may have completed the answer or led to a redirect with another
            // socket; in both cases the close no longer matters.
            if (!process() || !self || m_socket != socket)
                return;
        }
        // In this mode a close is the normal end. With a stated length of 100 and 60 received, it
        // falls through and fails.
        if (e == QAbstractSocket::RemoteHostClosedError && m_stage == Stage::Body && m_mode == Mode::UntilClose) {
            m_keepAlive = false;
            complete();
            return;
        }
        // A kept-alive connection the server had closed meanwhile: once more on a new one.
        if (m_reused && !m_retried && !m_gotAnswer && m_in.isEmpty()
            && (!m_outgoing || !m_outgoing->isSequential() || !m_buffered.isNull())) {
            // Done at most once for each URL, when no byte of an answer has come and the body is
            // absent, seekable or buffered. The flag is set before begin() so that it opens a new
            // connection.
            m_retried = true;
            dropSocket(false);
            m_stage = Stage::Waiting;
            begin();
            return;
        }
        // Read before fail(), which gives the socket away.
        const QString text = socket->errorString();
        fail(_socketError(e), text.isEmpty() ? QStringLiteral("Connection closed") : text);
    }

    // Can turn null when the manager goes first; dropSocket() then aborts the socket itself.
    QPointer<DirectNetwork> m_nam;
    // The caller's device, not owned here, and null after a redirect that drops the body.
    QPointer<QIODevice> m_outgoing;
    QPointer<QAbstractSocket> m_socket;
    QByteArray m_verb;
    QByteArray m_buffered;     // a body of unknown size, read whole
    qint64 m_bodyStart = 0;
    qint64 m_bodySize = 0;
    // Size of the head, to tell body bytes from head bytes in m_written.
    qint64 m_headToSend = 0;
    qint64 m_written = 0;
    // Body bytes handed to the socket, which may be ahead of what m_written says has left.
    qint64 m_queued = 0;
    qint64 m_bodyReported = 0;
    bool m_sentReported = false;
    Stage m_stage = Stage::Waiting;
    Mode m_mode = Mode::None;
    Chunk m_chunk = Chunk::Size;
    QByteArray m_in;           // received, not yet taken
    qsizetype m_scanned = 0;   // of m_in, searched for the end of the header section
    qint64 m_trailerBytes = 0;
    QByteArray m_body;         // body for the reader, from m_bodyAt
    qint64 m_bodyAt = 0;
    qint64 m_left = 0;
    qint64 m_received = 0;
    qint64 m_total = -1;
    int m_status = 0;
    QByteArray m_reason;
    QList<QPair<QByteArray, QByteArray>> m_headers;
    bool m_http10 = false;
    bool m_keepAlive = false;
    bool m_reused = false;
    bool m_retried = false;
    bool m_gotAnswer = false;
    bool m_resumeQueued = false;
    bool m_ignoreAllSsl = false;
    QList<QSslError> m_ignoreSsl;
    QNetworkRequest::RedirectPolicy m_policy = QNetworkRequest::NoLessSafeRedirectPolicy;
    int m_maxRedirects = 50;
    // Not reset by follow(), as the limit is for the whole chain.
    int m_redirects = 0;
    QUrl m_redirectPending;
    QTimer *m_idleTimer = nullptr; // the transfer time-out, when one is set
};

DirectNetwork::DirectNetwork(QObject *parent) : QNetworkAccessManager(parent) {}

DirectNetwork::~DirectNetwork()
{
    // Replies first, while the pool they give their connections back to still exists.
    const QList<QNetworkReply *> replies = findChildren<QNetworkReply *>(Qt::FindDirectChildrenOnly);
    // Walks a copy of the child list, since each delete changes the original. Replies that Qt's
    // own code made for other schemes are left to the base class.
    for (QNetworkReply *reply : replies) {
        if (dynamic_cast<DirectReply *>(reply))
            delete reply;
    }
    for (auto &list : m_open) {
        for (const QPointer<QAbstractSocket> &s : std::as_const(list)) {
            if (s) {
                // Without this, the abort would emit disconnected into the pool's own handler
                // while its lists are being walked.
                s->disconnect(this);
                s->abort();
                delete s.data();
            }
        }
    }
}

int DirectNetwork::openConnections() const
{
    int n = 0;
    for (const auto &list : m_open)
        n += int(std::count_if(list.cbegin(), list.cend(), [](const QPointer<QAbstractSocket> &s) {
            // Connections still being set up count as open too.
            return s && s->state() != QAbstractSocket::UnconnectedState;
        }));
    return n;
}

QNetworkReply *DirectNetwork::createRequest(Operation op, const QNetworkRequest &request, QIODevice *outgoingData)
{
    const QString scheme = request.url().scheme();
    // Other schemes, such as file or qrc, are left to Qt's own implementation.
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return QNetworkAccessManager::createRequest(op, request, outgoingData);
    // The reply is also the context of the queued call below, so deleting it before the event loop
    // runs cancels begin().
    auto *reply = new DirectReply(this, op, request, outgoingData);
    // Started from the event loop, as Qt's own replies are: the caller connects first.
    QMetaObject::invokeMethod(reply, [reply] { reply->begin(); }, Qt::QueuedConnection);
    return reply;
}

QAbstractSocket *DirectNetwork::takeIdle(const QString &key)
{
    QList<Idle> &idle = m_idle[key];
    const QList<QPointer<QAbstractSocket>> &open = m_open[key];
    while (!idle.isEmpty()) {
        // The connection opened first, as Qt takes its first free channel: requests sent
        // one after another then reach the peer in the order they were made.
        qsizetype first = 0;
        for (qsizetype i = 1; i < idle.size(); ++i) {
            // With A, B and C opened in this order and C and A idle, A is taken, although C came
            // back to the pool first.
            if (open.indexOf(idle.at(i).socket) < open.indexOf(idle.at(first).socket))
                first = i;
        }
        const Idle entry = idle.takeAt(first);
        QAbstractSocket *s = entry.socket.data();
        if (!s)
            continue;
        // Bytes on an idle connection belong to no request and would be read as the start of the
        // next answer.
        if (s->state() == QAbstractSocket::ConnectedState && s->bytesAvailable() == 0 && entry.since.elapsed() < kIdleMs)
            return s;
        // Closing it also frees its place, and the loop goes on with the next idle one.
        release(key, s, false);
    }
    return nullptr;
}

bool DirectNetwork::mayOpen(const QString &key) const
{
    const auto it = m_open.constFind(key);
    if (it == m_open.cend())
        return true;
    // Idle connections count as well, which is why begin() asks takeIdle() first; entries whose
    // socket has been deleted do not.
    return std::count_if(it->cbegin(), it->cend(), [](const QPointer<QAbstractSocket> &s) { return !s.isNull(); })
           < kPerHost;
}

void DirectNetwork::opened(const QString &key, QAbstractSocket *socket)
{
    QList<QPointer<QAbstractSocket>> &list = m_open[key];
    list.removeAll(QPointer<QAbstractSocket>());
    list.append(socket);
    const QPointer<QAbstractSocket> guard(socket);
    // An idle connection the server closes is dropped from the pool.
    connect(socket, &QAbstractSocket::disconnected, this, [this, key, guard] {
        if (!guard)
            return;
        bool idle = false;
        for (const Idle &e : std::as_const(m_idle[key]))
            idle = idle || e.socket == guard;
        // A socket in use is left to its reply, whose broken() handles the close.
        if (idle)
            release(key, guard.data(), false);
    });
}

void DirectNetwork::release(const QString &key, QAbstractSocket *socket, bool reusable)
{
    QList<Idle> &idle = m_idle[key];
    // Any earlier entry goes first, so that a socket is never listed as idle twice.
    idle.erase(std::remove_if(idle.begin(), idle.end(), [socket](const Idle &e) { return !e.socket || e.socket == socket; }),
               idle.end());
    // The caller's wish is not enough: the socket may have closed, or received stray bytes, in the
    // meantime.
    if (reusable && socket->state() == QAbstractSocket::ConnectedState && socket->bytesAvailable() == 0) {
        Idle entry{socket, {}};
        entry.since.start();
        idle.append(entry);
    } else {
        // Keeps the abort from calling the handler set in opened(), which could lead back into
        // release().
        socket->disconnect(this);
        socket->abort();
        // Removed now and not when the socket is deleted, so that startWaiting() below already
        // sees the free place.
        m_open[key].removeAll(QPointer<QAbstractSocket>(socket));
        // release() may run inside one of the socket's own signals, where deleting it at once
        // would pull it from under its caller.
        socket->deleteLater();
    }
    startWaiting(key);
}

// Added at the end, so replies for the same host are started in the order they came.
void DirectNetwork::wait(DirectReply *reply) { m_waiting.append(reply); }

void DirectNetwork::startWaiting(const QString &key)
{
    for (qsizetype i = 0; i < m_waiting.size(); ++i) {
        QPointer<DirectReply> reply = m_waiting.at(i);
        if (!reply || reply->isFinished()) {
            // The index steps back because the next entry moves into the removed place.
            m_waiting.removeAt(i--);
            continue;
        }
        if (reply->key() != key)
            continue;
        // With no place and no idle connection, later replies for this key could not start either,
        // so the search ends.
        if (!mayOpen(key) && m_idle.value(key).isEmpty())
            return;
        m_waiting.removeAt(i);
        // Queued, so the reply does not start inside the release that freed the place. begin()
        // checks the pool again and goes back to the list if another request was faster.
        QMetaObject::invokeMethod(reply, [reply] {
            if (reply)
                reply->begin();
        }, Qt::QueuedConnection);
        // One released connection wakes one reply; the next is woken by the next release.
        return;
    }
}
