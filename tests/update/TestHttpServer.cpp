#include "TestHttpServer.h"

#include <QPointer>
#include <QSslServer>
#include <QTcpSocket>
#include <QTimer>

TestHttpServer::TestHttpServer(QObject* parent) : QObject(parent), server_(std::make_unique<QTcpServer>()) { }

bool TestHttpServer::Listen(quint16 port)
{
    // Emitted for plain connections when accepted, for TLS ones once their handshake is done.
    connect(server_.get(), &QTcpServer::pendingConnectionAvailable, this, [this] {
        while (QTcpSocket* socket = server_->nextPendingConnection())
            Serve(socket);
    });
    return server_->listen(QHostAddress::LocalHost, port);
}

bool TestHttpServer::ListenTls(const QSslConfiguration& tls)
{
    auto server = std::make_unique<QSslServer>();
    server->setSslConfiguration(tls);
    server_ = std::move(server);
    tls_ = true;
    return Listen(0);
}

QUrl TestHttpServer::Root() const
{
    return QUrl(QStringLiteral("%1://127.0.0.1:%2/hvupdate/").arg(tls_ ? "https" : "http").arg(Port()));
}

void TestHttpServer::Set(const QString& path, Response response)
{
    responses_.insert(path, std::move(response));
}

void TestHttpServer::Serve(QTcpSocket* socket)
{
    socket->setParent(this);
    auto buffer = std::make_shared<QByteArray>();
    auto read = [this, socket, buffer] {
        *buffer += socket->readAll();
        const qsizetype end = buffer->indexOf("\r\n\r\n");
        if (end < 0)
            return;
        const QList<QByteArray> requestLine = buffer->left(buffer->indexOf("\r\n")).split(' ');
        heads << buffer->left(end);
        buffer->clear();
        const QString path = requestLine.size() >= 2 ? QString::fromLatin1(requestLine[1]) : QString();
        requests << path;
        emit requested(path);
        Answer(socket, path);
    };
    connect(socket, &QTcpSocket::readyRead, this, read);
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    // Over TLS the request can have arrived with the end of the handshake.
    if (socket->bytesAvailable() > 0)
        read();
}

void TestHttpServer::Answer(QTcpSocket* socket, const QString& path)
{
    const Response r
        = responses_.value(path, Response{404, "<html>Not Found</html>", {}, Send::Whole, 5, 30, true});
    if (r.send == Send::Never)
        return;
    if (r.send == Send::Raw) {
        socket->write(r.body);
        socket->disconnectFromHost();
        return;
    }
    QByteArray head = "HTTP/1.1 " + QByteArray::number(r.status) + " Status\r\nConnection: close\r\n";
    if (r.withLength)
        head += "Content-Length: " + QByteArray::number(r.body.size()) + "\r\n";
    for (const auto& [name, value] : r.headers)
        head += name + ": " + value + "\r\n";
    socket->write(head + "\r\n");
    if (r.send == Send::Whole) {
        socket->write(r.body);
        socket->disconnectFromHost();
        return;
    }
    // Pieces at intervals; a cut-off answer stops half-way and drops the connection.
    const int pieces = std::max(1, r.pieces);
    const int sent = r.send == Send::CutOff ? pieces / 2 : pieces;
    const qsizetype size = (r.body.size() + pieces - 1) / pieces;
    QPointer<QTcpSocket> guarded(socket);
    for (int i = 0; i <= sent; ++i) {
        QTimer::singleShot(r.pieceDelayMs * (i + 1), this, [guarded, r, i, sent, size] {
            if (!guarded)
                return;
            if (i < sent) {
                guarded->write(r.body.mid(i * size, size));
            } else if (r.send == Send::CutOff) {
                guarded->abort();
            } else {
                guarded->disconnectFromHost();
            }
        });
    }
}
