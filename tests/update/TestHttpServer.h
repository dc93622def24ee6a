// A small HTTP/1.1 server on 127.0.0.1 for the update tests, plain or over TLS: each path
// answers with a set response (status, headers, body), sent whole, in timed pieces, cut off
// half-way, never, or as raw bytes given whole. It records every path requested and every
// request's head. Unknown paths answer 404.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QStringList>
#include <QTcpServer>
#include <QUrl>

#include <memory>

class QSslConfiguration;
class QTcpSocket;

class TestHttpServer : public QObject {
    Q_OBJECT
public:
    // Raw: the body is the whole answer, head and all, sent as it is.
    enum class Send { Whole, Pieces, CutOff, Never, Raw };

    struct Response {
        int status = 200;
        QByteArray body;
        QList<QPair<QByteArray, QByteArray>> headers;
        Send send = Send::Whole;
        int pieces = 5; // for Send::Pieces and CutOff
        int pieceDelayMs = 30; // between pieces
        bool withLength = true; // false: no Content-Length, the end of the connection ends the body
    };

    explicit TestHttpServer(QObject* parent = nullptr);

    // Listens on 127.0.0.1; port 0 takes a free one.
    bool Listen(quint16 port = 0);
    // The same over TLS with the given certificate and key.
    bool ListenTls(const QSslConfiguration& tls);
    quint16 Port() const { return server_->serverPort(); }
    // http://127.0.0.1:port/hvupdate/, https:// over TLS
    QUrl Root() const;

    void Set(const QString& path, Response response);
    static Response Ok(const QByteArray& body) { return Response{200, body, {}, Send::Whole, 5, 30, true}; }
    QStringList requests;
    QList<QByteArray> heads;

signals:
    void requested(const QString& path);

private:
    void Serve(QTcpSocket* socket);
    void Answer(QTcpSocket* socket, const QString& path);

    std::unique_ptr<QTcpServer> server_;
    bool tls_ = false;
    QHash<QString, Response> responses_;
};
