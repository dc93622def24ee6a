// One GET of the update site, asynchronous on the GUI thread: libcurl's multi interface, driven
// by socket notifiers and a timer of this object's own. The status must be 2xx, the status line
// and headers are capped line by line as they arrive (and curl's own buffer of an unfinished
// line is bounded), the body is size-capped piece by piece and kept or handed to a sink (a file
// being written), so memory stays flat whatever the server sends. The body is taken as it is
// sent: no content coding is asked for or decoded (decoding a small compressed answer into a
// large one would hold the GUI thread), and a 2xx answer that is coded all the same is refused
// as unreadable. Redirects are followed here, one checked request at a time and only to https;
// time limits end a stalled or endless transfer; no cookies are kept or sent.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QUrl>

#include <functional>

class QSocketNotifier;

class HttpGet : public QObject {
    Q_OBJECT
public:
    enum class Failure {
        None,
        UnsafeAddress,
        InvalidAddress,
        Network,
        BrokenOff,
        Malformed,
        Status,
        TimedOut,
        TookTooLong,
        TooLarge,
        UnsafeRedirect,
        RedirectWithoutAddress,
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

    // The status line and headers of every answer (informational ones too) together: a line may
    // hold this much, all of them this much and this many.
    static constexpr qsizetype kMaxHeadLineBytes = 8 * 1024;
    static constexpr qsizetype kMaxHeadBytes = 64 * 1024;
    static constexpr int kMaxHeadLines = 100;

    HttpGet(QUrl url, Options options, Sink sink = {}, QObject* parent = nullptr);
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
    struct Callbacks;

    void Request();
    void DropTransfer();
    void Drive(int socket, int events);
    void Watch(int socket, int what);
    void Unwatch(int socket);
    bool HeadLine(const char* data, size_t size);
    bool BodyPiece(const char* data, size_t size);
    void Done(int result);
    void Redirect();
    Failure FailureOfTransfer(int result) const;
    void Fail(Failure why);
    void Finish();

    QUrl url_;
    Options options_;
    Sink sink_;
    void* multi_ = nullptr; // CURLM
    void* easy_ = nullptr; // CURL, of the request under way
    QTimer curlTimer_; // when curl asks to be called again
    QHash<int, QSocketNotifier*> readers_;
    QHash<int, QSocketNotifier*> writers_;
    QTimer timer_;
    QTimer totalTimer_;
    QByteArray body_;
    qint64 received_ = 0; // of every answer so far, redirects' bodies too
    qint64 answerReceived_ = 0; // of this answer's body
    qint64 reported_ = 0; // of this answer's body, as last reported
    qint64 total_ = -1; // this answer's announced length, -1 when unknown
    // The head of this request's answers, as its lines arrive.
    qsizetype headBytes_ = 0;
    int headLines_ = 0;
    bool headDone_ = false;
    int lineStatus_ = 0;
    QByteArray location_;
    qint64 length_ = -1;
    bool coded_ = false; // a content or transfer coding other than identity and chunked
    void* requestHeaders_ = nullptr; // curl_slist
    int redirects_ = 0;
    Failure failure_ = Failure::None;
    int status_ = 0;
    bool done_ = false;
};
