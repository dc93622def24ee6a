// One GET of the update site, asynchronous on the GUI thread: the status must be 2xx, the
// reply is size-capped, redirects are followed only to https, and a time limit ends a stalled
// server. The body is kept, or handed piece by piece to a sink (a file being written).
#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QUrl>

#include <functional>

class QNetworkAccessManager;
class QNetworkReply;

class HttpGet : public QObject {
    Q_OBJECT
public:
    enum class Failure { None, UnsafeAddress, Network, Status, TimedOut, TooLarge, UnsafeRedirect, Sink };

    struct Options {
        qint64 maxBytes = 0;
        int timeoutMs = 15000;
        // false: the limit counts from the start; true: from the last data received.
        bool timeoutIsIdle = false;
    };
    // Takes each piece of a 2xx body; false stops the transfer (the sink says why elsewhere).
    using Sink = std::function<bool(const QByteArray&)>;

    HttpGet(QNetworkAccessManager& network, QUrl url, Options options, Sink sink = {}, QObject* parent = nullptr);
    // A transfer still running ends quietly: no signal follows.
    ~HttpGet() override;

    void Start();

    Failure failure() const { return failure_; }
    int Status() const { return status_; }
    // The body when no sink takes it.
    const QByteArray& Body() const { return body_; }
    // Why it failed, for the user; empty when it did not.
    QString FailureText() const;

signals:
    void progress(qint64 received, qint64 total);
    void finished();

private:
    void OnMetaData();
    void OnReadyRead();
    void OnFinished();
    void Fail(Failure why);
    void Finish();

    QNetworkAccessManager& network_;
    QUrl url_;
    Options options_;
    Sink sink_;
    QPointer<QNetworkReply> reply_;
    QTimer timer_;
    QByteArray body_;
    qint64 received_ = 0;
    Failure failure_ = Failure::None;
    int status_ = 0;
    bool done_ = false;
};
