#include "update/HttpGet.h"

#include "update/UpdateSite.h"
#include "update/UpdateTexts.h"

#include <QPointer>
#include <QSocketNotifier>
#include <QSslCertificate>
#include <QSslConfiguration>

#include <curl/curl.h>

namespace {

// The most curl reads at a time, and so the largest piece handed on.
constexpr long kPieceBytes = 64 * 1024;

// Redirects followed for one request.
constexpr int kMaxRedirects = 10;

void InitCurl()
{
    static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    Q_UNUSED(initialised);
}

// What the application's TLS configuration trusts, as PEM; empty where it holds no list of its
// own, and the system's store stands.
QByteArray TrustedCertificates()
{
    QByteArray pem;
    for (const QSslCertificate& certificate : QSslConfiguration::defaultConfiguration().caCertificates())
        pem += certificate.toPem();
    return pem;
}

// The answers that point elsewhere; any other 3xx (300, 304...) is an answer with an error.
bool IsRedirectStatus(int status)
{
    switch (status) {
    case 301:
    case 302:
    case 303:
    case 307:
    case 308:
        return true;
    default:
        return false;
    }
}

bool IsSuccess(int status)
{
    return status >= 200 && status < 300;
}

CURLM* Multi(void* multi)
{
    return static_cast<CURLM*>(multi);
}

} // namespace

// curl's callbacks: each only records what it saw and tells curl whether to go on; whatever
// follows (signals, a new request, the end) happens once curl has returned.
struct HttpGet::Callbacks {
    static size_t Header(char* data, size_t size, size_t count, void* self)
    {
        return static_cast<HttpGet*>(self)->HeadLine(data, size * count) ? size * count : 0;
    }
    static size_t Write(char* data, size_t size, size_t count, void* self)
    {
        return static_cast<HttpGet*>(self)->BodyPiece(data, size * count) ? size * count : 0;
    }
    static int Socket(CURL*, curl_socket_t socket, int what, void* self, void*)
    {
        auto* get = static_cast<HttpGet*>(self);
        if (what == CURL_POLL_REMOVE)
            get->Unwatch(socket);
        else
            get->Watch(socket, what);
        return 0;
    }
    static int Timer(CURLM*, long timeoutMs, void* self)
    {
        auto* get = static_cast<HttpGet*>(self);
        if (timeoutMs < 0)
            get->curlTimer_.stop();
        else
            get->curlTimer_.start(int(std::min<long>(timeoutMs, 1000000)));
        return 0;
    }
};

HttpGet::HttpGet(QUrl url, Options options, Sink sink, QObject* parent)
    : QObject(parent), url_(std::move(url)), options_(options), sink_(std::move(sink))
{
    // "identity" alone: without the header any coding would be acceptable to the server.
    requestHeaders_ = curl_slist_append(nullptr, "Accept-Encoding: identity");
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, [this] { Fail(Failure::TimedOut); });
    totalTimer_.setSingleShot(true);
    connect(&totalTimer_, &QTimer::timeout, this, [this] { Fail(Failure::TookTooLong); });
    curlTimer_.setSingleShot(true);
    connect(&curlTimer_, &QTimer::timeout, this, [this] { Drive(CURL_SOCKET_TIMEOUT, 0); });
}

HttpGet::~HttpGet()
{
    done_ = true;
    DropTransfer();
    if (multi_)
        curl_multi_cleanup(Multi(multi_));
    curl_slist_free_all(static_cast<curl_slist*>(requestHeaders_));
}

void HttpGet::Start()
{
    if (!UpdateSite::IsAllowedUrl(url_)) {
        // Reported from the event loop, like every other outcome.
        const Failure why
            = url_.isValid() || url_.isEmpty() ? Failure::UnsafeAddress : Failure::InvalidAddress;
        QTimer::singleShot(0, this, [this, why] { Fail(why); });
        return;
    }
    InitCurl();
    multi_ = curl_multi_init();
    curl_multi_setopt(Multi(multi_), CURLMOPT_SOCKETFUNCTION, &Callbacks::Socket);
    curl_multi_setopt(Multi(multi_), CURLMOPT_SOCKETDATA, this);
    curl_multi_setopt(Multi(multi_), CURLMOPT_TIMERFUNCTION, &Callbacks::Timer);
    curl_multi_setopt(Multi(multi_), CURLMOPT_TIMERDATA, this);
    Request();
    timer_.start(options_.timeoutMs);
    if (options_.totalTimeoutMs > 0)
        totalTimer_.start(options_.totalTimeoutMs);
}

void HttpGet::Request()
{
    headBytes_ = 0;
    headLines_ = 0;
    headDone_ = false;
    lineStatus_ = 0;
    location_.clear();
    length_ = -1;
    status_ = 0;
    answerReceived_ = 0;
    reported_ = 0;
    total_ = -1;

    CURL* easy = curl_easy_init();
    easy_ = easy;
    const QByteArray url = url_.toEncoded();
    // This one scheme only: https, or http to a loopback host (the address was checked).
    const QByteArray scheme = url_.scheme().toLatin1();
    curl_easy_setopt(easy, CURLOPT_URL, url.constData());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, scheme.constData());
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    // No proxy from the environment: the request goes where the address says.
    curl_easy_setopt(easy, CURLOPT_PROXY, "");
    // One request a connection, never shared with another.
    curl_easy_setopt(easy, CURLOPT_FRESH_CONNECT, 1L);
    curl_easy_setopt(easy, CURLOPT_FORBID_REUSE, 1L);
    curl_easy_setopt(easy, CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_1_1));
    // The files are taken as they are: no coding is asked for, none is decoded (curl's decoding
    // would run here, on the GUI thread, a whole socket read's worth of output at a time), and
    // an answer that comes coded all the same is refused (HeadLine).
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, static_cast<curl_slist*>(requestHeaders_));
    curl_easy_setopt(easy, CURLOPT_HTTP_CONTENT_DECODING, 0L);
    curl_easy_setopt(easy, CURLOPT_BUFFERSIZE, kPieceBytes);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    const QByteArray trusted = TrustedCertificates();
    if (!trusted.isEmpty()) {
        curl_blob blob{const_cast<char*>(trusted.constData()), size_t(trusted.size()), CURL_BLOB_COPY};
        curl_easy_setopt(easy, CURLOPT_CAINFO_BLOB, &blob);
    }
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Callbacks::Header);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Callbacks::Write);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
    curl_multi_add_handle(Multi(multi_), easy);
}

void HttpGet::DropTransfer()
{
    if (easy_) {
        CURL* easy = static_cast<CURL*>(easy_);
        easy_ = nullptr;
        curl_multi_remove_handle(Multi(multi_), easy);
        curl_easy_cleanup(easy);
    }
    // Stopped after the removal, which may ask for it once more.
    curlTimer_.stop();
}

void HttpGet::Watch(int socket, int what)
{
    auto watch = [this, socket](QHash<int, QSocketNotifier*>& notifiers, QSocketNotifier::Type type,
                                int event, bool wanted) {
        QSocketNotifier* notifier = notifiers.value(socket);
        if (!wanted) {
            if (notifier)
                notifier->setEnabled(false);
            return;
        }
        if (!notifier) {
            notifier = new QSocketNotifier(socket, type, this);
            connect(notifier, &QSocketNotifier::activated, this,
                    [this, socket, event] { Drive(socket, event); });
            notifiers.insert(socket, notifier);
        }
        notifier->setEnabled(true);
    };
    watch(readers_, QSocketNotifier::Read, CURL_CSELECT_IN, what & CURL_POLL_IN);
    watch(writers_, QSocketNotifier::Write, CURL_CSELECT_OUT, what & CURL_POLL_OUT);
}

void HttpGet::Unwatch(int socket)
{
    // Called from inside a notifier's own signal at times: it goes once that has returned.
    for (QHash<int, QSocketNotifier*>* notifiers : {&readers_, &writers_}) {
        if (QSocketNotifier* notifier = notifiers->take(socket)) {
            notifier->setEnabled(false);
            notifier->deleteLater();
        }
    }
}

void HttpGet::Drive(int socket, int events)
{
    if (done_ || !easy_)
        return;
    int running = 0;
    curl_multi_socket_action(Multi(multi_), curl_socket_t(socket), events, &running);
    if (failure_ != Failure::None) {
        // A callback refused what arrived.
        Finish();
        return;
    }
    if (answerReceived_ != reported_) {
        reported_ = answerReceived_;
        if (options_.timeoutIsIdle)
            timer_.start();
        const QPointer<HttpGet> alive(this);
        emit progress(answerReceived_, total_);
        if (!alive || done_)
            return;
    }
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(Multi(multi_), &left)) {
        if (message->msg == CURLMSG_DONE) {
            Done(message->data.result);
            return;
        }
    }
}

// One line of a head, its end of line included. Informational answers (1xx) come before the
// real one and count against the same caps.
bool HttpGet::HeadLine(const char* data, size_t size)
{
    headBytes_ += qsizetype(size);
    if (qsizetype(size) > kMaxHeadLineBytes || headBytes_ > kMaxHeadBytes || ++headLines_ > kMaxHeadLines) {
        failure_ = Failure::TooLarge;
        return false;
    }
    const QByteArray line = QByteArray(data, qsizetype(size)).trimmed();
    if (line.startsWith("HTTP/")) {
        const QList<QByteArray> parts = line.split(' ');
        lineStatus_ = parts.size() >= 2 ? parts[1].toInt() : 0;
        location_.clear();
        length_ = -1;
        coded_ = false;
        return true;
    }
    if (line.isEmpty()) {
        if (lineStatus_ >= 100 && lineStatus_ < 200)
            return true; // the real answer follows
        headDone_ = true;
        status_ = lineStatus_;
        if (!IsSuccess(status_) && !IsRedirectStatus(status_)) {
            failure_ = Failure::Status;
            return false;
        }
        // A body that is read (a redirect's too) and coded: curl takes a transfer coding apart
        // whatever was asked for, and a content coding is not the file.
        if (coded_) {
            failure_ = Failure::Unreadable;
            return false;
        }
        if (IsSuccess(status_)) {
            total_ = length_;
            if (length_ > options_.maxBytes) {
                failure_ = Failure::TooLarge;
                return false;
            }
        }
        return true;
    }
    const qsizetype colon = line.indexOf(':');
    if (colon <= 0)
        return true;
    const QByteArray name = line.left(colon).trimmed().toLower();
    const QByteArray value = line.mid(colon + 1).trimmed();
    if (name == "location") {
        location_ = value;
    } else if (name == "content-encoding" || name == "transfer-encoding") {
        // Only "identity" and the chunks that curl takes apart leave the file as it is.
        for (const QByteArray& coding : value.toLower().split(',')) {
            const QByteArray trimmed = coding.trimmed();
            if (!trimmed.isEmpty() && trimmed != "identity" && trimmed != "chunked")
                coded_ = true;
        }
    } else if (name == "content-length") {
        bool ok = false;
        const qint64 length = value.toLongLong(&ok);
        length_ = ok && length >= 0 ? length : -1;
    }
    return true;
}

bool HttpGet::BodyPiece(const char* data, size_t size)
{
    // Every byte counts, a redirect's own body too, so that no answer is endless.
    received_ += qint64(size);
    answerReceived_ += qint64(size);
    if (received_ > options_.maxBytes) {
        failure_ = Failure::TooLarge;
        return false;
    }
    // The body of a redirect is not the file.
    if (!IsSuccess(status_))
        return true;
    const QByteArray piece = QByteArray::fromRawData(data, qsizetype(size));
    if (!sink_) {
        body_.append(piece);
    } else if (!sink_(piece)) {
        failure_ = Failure::Sink;
        return false;
    }
    return true;
}

void HttpGet::Done(int result)
{
    if (result == CURLE_OK && IsRedirectStatus(status_)) {
        Redirect();
        return;
    }
    failure_ = result == CURLE_OK ? (IsSuccess(status_) ? Failure::None : Failure::Status)
                                  : FailureOfTransfer(result);
    Finish();
}

// Follows the redirect that the answer ended with: to an address it gives, by https only, on an
// allowed address, and not without end.
void HttpGet::Redirect()
{
    if (location_.isEmpty()) {
        Fail(Failure::RedirectWithoutAddress);
        return;
    }
    const QUrl given = QUrl::fromEncoded(location_, QUrl::StrictMode);
    if (!given.isValid()) {
        Fail(Failure::InvalidAddress);
        return;
    }
    const QUrl target = url_.resolved(given);
    if (target.scheme() != QLatin1String("https") || !UpdateSite::IsAllowedUrl(target)) {
        Fail(Failure::UnsafeRedirect);
        return;
    }
    if (++redirects_ > kMaxRedirects) {
        Fail(Failure::TooManyRedirects);
        return;
    }
    DropTransfer();
    url_ = target;
    Request();
}

// Why a transfer that curl ended failed.
HttpGet::Failure HttpGet::FailureOfTransfer(int result) const
{
    switch (result) {
    case CURLE_PEER_FAILED_VERIFICATION:
        return Failure::Certificate;
    case CURLE_OUT_OF_MEMORY:
        // curl's own bound on a line that never ends, before our caps see the line.
        return headDone_ ? Failure::Network : Failure::TooLarge;
    case CURLE_BAD_CONTENT_ENCODING:
        return Failure::Unreadable; // a transfer coding curl cannot take apart
    case CURLE_UNSUPPORTED_PROTOCOL: // no status line: curl refuses HTTP/0.9
    case CURLE_WEIRD_SERVER_REPLY:
        return Failure::Malformed;
    case CURLE_GOT_NOTHING:
    case CURLE_PARTIAL_FILE:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
        return Failure::BrokenOff;
    case CURLE_OPERATION_TIMEDOUT:
        return Failure::TimedOut;
    default:
        return Failure::Network;
    }
}

void HttpGet::Fail(Failure why)
{
    if (done_)
        return;
    failure_ = why;
    Finish();
}

void HttpGet::Finish()
{
    done_ = true;
    timer_.stop();
    totalTimer_.stop();
    DropTransfer();
    if (failure_ != Failure::None)
        body_.clear();
    emit finished();
}

QString HttpGet::FailureText() const
{
    switch (failure_) {
    case Failure::None:
        return {};
    case Failure::UnsafeAddress:
    case Failure::UnsafeRedirect:
        return ZQUpdateModule::kUnsafeAddress();
    case Failure::InvalidAddress:
        return ZQUpdateModule::kInvalidAddress();
    case Failure::Network:
        return ZQUpdateModule::kNetworkError();
    case Failure::BrokenOff:
        return ZQUpdateModule::kBrokenOff();
    case Failure::Malformed:
        return ZQUpdateModule::kMalformedAnswer();
    case Failure::Status:
        return ZQUpdateModule::kHttpError() + u' ' + QString::number(status_);
    case Failure::TimedOut:
        return ZQUpdateModule::kTimedOut();
    case Failure::TookTooLong:
        return ZQUpdateModule::kTookTooLong();
    case Failure::TooLarge:
        return ZQUpdateModule::kTooLarge();
    case Failure::RedirectWithoutAddress:
        return ZQUpdateModule::kRedirectWithoutAddress();
    case Failure::TooManyRedirects:
        return ZQUpdateModule::kTooManyRedirects();
    case Failure::Certificate:
        return ZQUpdateModule::kCertificateNotTrusted();
    case Failure::Unreadable:
        return ZQUpdateModule::kUnreadableAnswer();
    case Failure::Sink:
        return ZQUpdateModule::kWriteError();
    }
    return {};
}
