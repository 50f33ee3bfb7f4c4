#pragma once

#include <QBuffer>
#include <QHostAddress>
#include <QImage>
#include <QPointer>
#include <QSslConfiguration>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>

#include <memory>

// An HTTP/1.1 peer on 127.0.0.1 written against the socket, so it can misbehave where a server
// library would not. By request path: "…/endless_headers…" sends header lines that never end,
// "…/endless_body…" a chunked body that never ends (each refilled whenever the socket drains,
// for as long as the client reads); anything else gets a small JSON answer on a kept-alive
// connection. Over TLS with startTls.
class FaultPeer : public QObject
{
public:
    int faultsOpen = 0;  // connections carrying a fault answer, still open
    qint64 streamed = 0; // bytes of fault answers written
    int ordinary = 0;    // ordinary answers sent
    int pictures = 0;    // pictures sent ("….png")

    bool start() { return listen(std::make_unique<QTcpServer>()); }
    // The peer over TLS with this certificate and key ("https://127.0.0.1:<port>/").
    bool startTls(const QSslCertificate &certificate, const QSslKey &key)
    {
        auto server = std::make_unique<QSslServer>();
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.setLocalCertificate(certificate);
        tls.setPrivateKey(key);
        tls.setPeerVerifyMode(QSslSocket::VerifyNone);
        server->setSslConfiguration(tls);
        m_tls = true;
        return listen(std::move(server));
    }
    QString base() const
    {
        return QStringLiteral("%1://127.0.0.1:%2/").arg(m_tls ? "https" : "http").arg(m_server->serverPort());
    }

private:
    bool listen(std::unique_ptr<QTcpServer> server)
    {
        m_server = std::move(server);
        // A TLS connection is pending once its handshake is done.
        connect(m_server.get(), &QTcpServer::pendingConnectionAvailable, this, [this] {
            while (QTcpSocket *s = m_server->nextPendingConnection()) {
                connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
                connect(s, &QTcpSocket::readyRead, this, [this, s] { read(s); });
                if (s->bytesAvailable() > 0)
                    read(s);
            }
        });
        return m_server->listen(QHostAddress::LocalHost, 0);
    }

    static QByteArray pictureBytes()
    {
        QImage image(4, 4, QImage::Format_RGB32);
        image.fill(Qt::red);
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return buffer.data();
    }

    void read(QTcpSocket *s)
    {
        if (s->property("fault").toBool()) {
            s->readAll();
            return;
        }
        QByteArray in = s->property("in").toByteArray() + s->readAll();
        for (;;) {
            const qsizetype end = in.indexOf("\r\n\r\n");
            if (end < 0)
                break;
            const QByteArray head = in.left(end);
            qint64 length = 0;
            for (const QByteArray &line : head.split('\n')) {
                if (line.toLower().startsWith("content-length:"))
                    length = line.mid(15).trimmed().toLongLong();
            }
            if (in.size() < end + 4 + length)
                break;
            in.remove(0, end + 4 + length);
            const QByteArray path = head.left(head.indexOf('\r')).split(' ').value(1);
            if (path.contains("endless_")) {
                fault(s, path.contains("endless_headers"));
                return;
            }
            const bool picture = path.endsWith(".png");
            const QByteArray body = picture ? pictureBytes()
                                            : "{\"success\":true,\"n\":" + QByteArray::number(++ordinary) + "}";
            if (picture)
                ++pictures;
            s->write("HTTP/1.1 200 OK\r\nContent-Type: " + QByteArray(picture ? "image/png" : "application/json")
                     + "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body);
        }
        s->setProperty("in", in);
    }

    void fault(QTcpSocket *s, bool headers)
    {
        s->setProperty("fault", true);
        ++faultsOpen;
        connect(s, &QTcpSocket::disconnected, this, [this] { --faultsOpen; });
        constexpr int kPiece = 64 * 1024;
        QByteArray piece;
        if (headers) {
            const QByteArray line = "X-Padding: " + QByteArray(100, 'p') + "\r\n";
            while (piece.size() + line.size() <= kPiece)
                piece += line;
            s->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n");
        } else {
            piece = QByteArray::number(kPiece, 16) + "\r\n" + QByteArray(kPiece, ' ') + "\r\n";
            s->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nTransfer-Encoding: chunked\r\n\r\n"
                     "2\r\n{\"\r\n");
        }
        QPointer<QTcpSocket> target(s);
        // Over TLS what waits is mostly encrypted bytes, counted apart.
        auto waiting = [target] {
            auto *tls = qobject_cast<QSslSocket *>(target.data());
            return target->bytesToWrite() + (tls ? tls->encryptedBytesToWrite() : 0);
        };
        auto pump = [this, target, piece, waiting] {
            while (target && target->state() == QAbstractSocket::ConnectedState && waiting() < 4 * kPiece) {
                target->write(piece);
                streamed += piece.size();
            }
        };
        connect(s, &QTcpSocket::bytesWritten, this, pump, Qt::QueuedConnection);
        if (auto *tls = qobject_cast<QSslSocket *>(s))
            connect(tls, &QSslSocket::encryptedBytesWritten, this, pump, Qt::QueuedConnection);
        pump();
    }

    std::unique_ptr<QTcpServer> m_server;
    bool m_tls = false;
};
