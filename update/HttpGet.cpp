#include "update/HttpGet.h"

#include "update/UpdateSite.h"
#include "update/UpdateTexts.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

HttpGet::HttpGet(QNetworkAccessManager& network, QUrl url, Options options, Sink sink, QObject* parent)
    : QObject(parent), network_(network), url_(std::move(url)), options_(options), sink_(std::move(sink))
{
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, [this] { Fail(Failure::TimedOut); });
}

HttpGet::~HttpGet()
{
    done_ = true;
    if (reply_) {
        reply_->disconnect(this);
        // A reply that has reported an error is ending already.
        if (reply_->isRunning() && reply_->error() == QNetworkReply::NoError)
            reply_->abort();
        reply_->deleteLater();
    }
}

void HttpGet::Start()
{
    if (!UpdateSite::IsAllowedUrl(url_)) {
        // Reported from the event loop, like every other outcome.
        QTimer::singleShot(0, this, [this] { Fail(Failure::UnsafeAddress); });
        return;
    }
    QNetworkRequest request(url_);
    // Each redirect is checked below: only https targets are followed.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    reply_ = network_.get(request);
    connect(reply_, &QNetworkReply::redirected, this, [this](const QUrl& target) {
        if (target.scheme() == QLatin1String("https") && UpdateSite::IsAllowedUrl(target))
            emit reply_->redirectAllowed();
        else
            Fail(Failure::UnsafeRedirect);
    });
    connect(reply_, &QNetworkReply::metaDataChanged, this, &HttpGet::OnMetaData);
    connect(reply_, &QNetworkReply::readyRead, this, &HttpGet::OnReadyRead);
    connect(reply_, &QNetworkReply::downloadProgress, this, [this](qint64 received, qint64 total) {
        if (options_.timeoutIsIdle)
            timer_.start();
        emit progress(received, total);
    });
    connect(reply_, &QNetworkReply::finished, this, &HttpGet::OnFinished);
    timer_.start(options_.timeoutMs);
}

void HttpGet::OnMetaData()
{
    status_ = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QVariant length = reply_->header(QNetworkRequest::ContentLengthHeader);
    if (status_ >= 200 && status_ < 300 && length.isValid() && length.toLongLong() > options_.maxBytes)
        Fail(Failure::TooLarge);
}

void HttpGet::OnReadyRead()
{
    if (done_ || !reply_)
        return;
    status_ = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QByteArray piece = reply_->readAll();
    // No status: the server never answered (refused, unreachable), which the end reports as
    // such. The body of a redirect is not the file.
    if (status_ == 0 || (status_ >= 300 && status_ < 400))
        return;
    if (status_ < 200 || status_ >= 300) {
        Fail(Failure::Status);
        return;
    }
    received_ += piece.size();
    if (received_ > options_.maxBytes) {
        Fail(Failure::TooLarge);
        return;
    }
    if (!sink_) {
        body_ += piece;
    } else if (!sink_(piece)) {
        Fail(Failure::Sink);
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
    if (status_ != 0 && (status_ < 200 || status_ >= 300))
        failure_ = Failure::Status;
    else if (reply_->error() != QNetworkReply::NoError || status_ == 0)
        failure_ = Failure::Network;
    Finish();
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
    if (reply_) {
        reply_->disconnect(this);
        // A reply that has reported an error is ending already.
        if (reply_->isRunning() && reply_->error() == QNetworkReply::NoError)
            reply_->abort();
        reply_->deleteLater();
    }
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
    case Failure::TooLarge:
        return ZQUpdateModule::kTooLarge();
    case Failure::Sink:
        return ZQUpdateModule::kWriteError();
    }
    return {};
}
