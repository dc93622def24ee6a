// One GET of the update site, asynchronous on the GUI thread: the status must be 2xx, the
// reply is size-capped, redirects are followed only to https, and time limits end a stalled
// or endless transfer. Qt holds at most a small buffer of the reply: each piece is checked
// against the cap as it arrives and kept, or handed to a sink (a file being written), so
// memory stays flat whatever the server sends.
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
    enum class Failure {
        None,
        UnsafeAddress,
        Network,
        Status,
        TimedOut,
        TookTooLong,
        TooLarge,
        UnsafeRedirect,
        TooManyRedirects,
        Certificate,
        Unreadable,
        Sink
    };

    struct Options {
        qint64 maxBytes = 0;
        int timeoutMs = 15000;
        // false: the limit counts from the start; true: from the last data received.
        bool timeoutIsIdle = false;
        // The longest the whole transfer may take besides that limit; 0 for none.
        int totalTimeoutMs = 0;
    };
    // Takes each piece of a 2xx body; false stops the transfer (the sink says why elsewhere).
    using Sink = std::function<bool(const QByteArray&)>;

    HttpGet(QNetworkAccessManager& network, QUrl url, Options options, Sink sink = {},
            QObject* parent = nullptr);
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
    void Request();
    void Redirect();
    void DropReply();
    void OnMetaData();
    void OnReadyRead();
    void OnProgress(qint64 received, qint64 total);
    void OnFinished();
    Failure FailureOfReply() const;
    void Fail(Failure why);
    void Finish();

    QNetworkAccessManager& network_;
    QUrl url_;
    Options options_;
    Sink sink_;
    QPointer<QNetworkReply> reply_;
    QTimer timer_;
    QTimer totalTimer_;
    QByteArray body_;
    qint64 received_ = 0; // read of every reply so far, redirects' bodies too
    qint64 receivedBefore_ = 0; // of the replies before this one
    int redirects_ = 0;
    Failure failure_ = Failure::None;
    int status_ = 0;
    bool done_ = false;
};
