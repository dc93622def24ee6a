#include "update/HttpGet.h"

#include "update/UpdateSite.h"
#include "update/UpdateTexts.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace {

// What Qt may hold of a reply before it is read: without a bound it reads as fast as the
// server sends and signals rarely, so a fast server fills memory before any cap is checked.
constexpr qint64 kReadBufferBytes = 64 * 1024;

// Redirects followed for one request.
constexpr int kMaxRedirects = 10;

} // namespace

HttpGet::HttpGet(QNetworkAccessManager& network, QUrl url, Options options, Sink sink, QObject* parent)
    : QObject(parent), network_(network), url_(std::move(url)), options_(options), sink_(std::move(sink))
{
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, [this] { Fail(Failure::TimedOut); });
    totalTimer_.setSingleShot(true);
    connect(&totalTimer_, &QTimer::timeout, this, [this] { Fail(Failure::TookTooLong); });
}

HttpGet::~HttpGet()
{
    done_ = true;
    DropReply();
}

void HttpGet::DropReply()
{
    if (!reply_)
        return;
    reply_->disconnect(this);
    // A reply that has reported an error is ending already.
    if (reply_->isRunning() && reply_->error() == QNetworkReply::NoError)
        reply_->abort();
    reply_->deleteLater();
    reply_ = nullptr;
}

void HttpGet::Start()
{
    if (!UpdateSite::IsAllowedUrl(url_)) {
        // Reported from the event loop, like every other outcome.
        QTimer::singleShot(0, this, [this] { Fail(Failure::UnsafeAddress); });
        return;
    }
    Request();
    timer_.start(options_.timeoutMs);
    if (options_.totalTimeoutMs > 0)
        totalTimer_.start(options_.totalTimeoutMs);
}

void HttpGet::Request()
{
    QNetworkRequest request(url_);
    // Redirects are followed here, one checked request at a time: Qt's own following, even
    // with each target verified, ends some chains as if they had succeeded.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    // The read buffer bounds HTTP/1.1 replies only: Qt takes HTTP/2 data as fast as it comes.
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    // Qt's own guard against compressed bombs stalls the reply for good behind a bounded read
    // buffer; the cap below counts the bytes after decompression instead.
    request.setDecompressedSafetyCheckThreshold(-1);
    reply_ = network_.get(request);
    reply_->setReadBufferSize(kReadBufferBytes);
    connect(reply_, &QNetworkReply::metaDataChanged, this, &HttpGet::OnMetaData);
    connect(reply_, &QNetworkReply::readyRead, this, &HttpGet::OnReadyRead);
    connect(reply_, &QNetworkReply::downloadProgress, this, &HttpGet::OnProgress);
    connect(reply_, &QNetworkReply::finished, this, &HttpGet::OnFinished);
}

// Follows the redirect that the reply ended with: to https only, on an allowed address, and
// not without end.
void HttpGet::Redirect()
{
    const QUrl target
        = reply_->url().resolved(reply_->attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl());
    if (target.scheme() != QLatin1String("https") || !UpdateSite::IsAllowedUrl(target)) {
        Fail(Failure::UnsafeRedirect);
        return;
    }
    if (++redirects_ > kMaxRedirects) {
        Fail(Failure::TooManyRedirects);
        return;
    }
    DropReply();
    receivedBefore_ = received_;
    url_ = target;
    status_ = 0;
    Request();
}

void HttpGet::OnMetaData()
{
    status_ = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QVariant length = reply_->header(QNetworkRequest::ContentLengthHeader);
    if (status_ >= 200 && status_ < 300 && length.isValid() && length.toLongLong() > options_.maxBytes)
        Fail(Failure::TooLarge);
}

void HttpGet::OnProgress(qint64 received, qint64 total)
{
    if (done_)
        return;
    if (receivedBefore_ + received > options_.maxBytes) {
        Fail(Failure::TooLarge);
        return;
    }
    if (options_.timeoutIsIdle)
        timer_.start();
    emit progress(received, total);
}

void HttpGet::OnReadyRead()
{
    while (!done_ && reply_ && reply_->bytesAvailable() > 0) {
        status_ = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const QByteArray piece = reply_->read(kReadBufferBytes);
        if (piece.isEmpty())
            return;
        // Every byte counts, a redirect's own body too, so that no answer is endless.
        received_ += piece.size();
        if (received_ > options_.maxBytes) {
            Fail(Failure::TooLarge);
            return;
        }
        // No status: the server never answered (refused, unreachable), which the end reports
        // as such. The body of a redirect is not the file.
        if (status_ == 0 || (status_ >= 300 && status_ < 400))
            continue;
        if (status_ < 200 || status_ >= 300) {
            Fail(Failure::Status);
            return;
        }
        if (!sink_) {
            body_ += piece;
        } else if (!sink_(piece)) {
            Fail(Failure::Sink);
        }
    }
}

void HttpGet::OnFinished()
{
    if (done_)
        return;
    OnReadyRead();
    if (done_)
        return;
    status_ = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status_ >= 300 && status_ < 400 && reply_->error() == QNetworkReply::NoError
        && reply_->attribute(QNetworkRequest::RedirectionTargetAttribute).isValid()) {
        Redirect();
        return;
    }
    failure_ = FailureOfReply();
    Finish();
}

// Why a reply that Qt ended failed: errors of the transfer itself (a certificate refused in
// the handshake) come before any status.
HttpGet::Failure HttpGet::FailureOfReply() const
{
    switch (reply_->error()) {
    case QNetworkReply::SslHandshakeFailedError:
        return Failure::Certificate;
    case QNetworkReply::UnknownContentError:
        if (status_ >= 200 && status_ < 300)
            return Failure::Unreadable; // a body that cannot be decoded, such as broken gzip
        break;
    default:
        break;
    }
    if (status_ != 0 && (status_ < 200 || status_ >= 300))
        return Failure::Status;
    if (reply_->error() != QNetworkReply::NoError || status_ == 0)
        return Failure::Network;
    return Failure::None;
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
    DropReply();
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
    case Failure::Network:
        return ZQUpdateModule::kNetworkError();
    case Failure::Status:
        return ZQUpdateModule::kHttpError() + u' ' + QString::number(status_);
    case Failure::TimedOut:
        return ZQUpdateModule::kTimedOut();
    case Failure::TookTooLong:
        return ZQUpdateModule::kTookTooLong();
    case Failure::TooLarge:
        return ZQUpdateModule::kTooLarge();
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
