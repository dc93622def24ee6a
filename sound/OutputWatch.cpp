#include "sound/OutputWatch.h"

#include <algorithm>

OutputWatch::OutputWatch(Failed failed, Reopen reopen, QObject* parent)
    : QObject(parent)
    , failed_(std::move(failed))
    , reopen_(std::move(reopen))
{
    check_.setInterval(kCheckMs);
    connect(&check_, &QTimer::timeout, this, &OutputWatch::Check);
    retry_.setSingleShot(true);
    connect(&retry_, &QTimer::timeout, this, &OutputWatch::Retry);
    check_.start();
}

void OutputWatch::Check()
{
    if (!failed_())
        return;
    check_.stop();
    emit lost();
    retryMs_ = kFirstRetryMs;
    retry_.start(retryMs_);
}

void OutputWatch::Retry()
{
    if (!reopen_()) {
        retryMs_ = std::min(retryMs_ * 2, kLongestRetryMs);
        retry_.start(retryMs_);
        return;
    }
    check_.start();
    emit back();
}
