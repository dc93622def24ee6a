#include "sound/OutputWatch.h"

#include <algorithm>

OutputWatch::OutputWatch(Failed failed, Reopen reopen, QObject* parent)
    : QObject(parent), failed_(std::move(failed)), reopen_(std::move(reopen))
{
    retry_.setSingleShot(true);
    connect(&retry_, &QTimer::timeout, this, &OutputWatch::Retry);
    // A failure before the watch was made is seen at once.
    Notify();
}

void OutputWatch::Notify()
{
    QMetaObject::invokeMethod(this, &OutputWatch::Check, Qt::QueuedConnection);
}

void OutputWatch::Check()
{
    if (!watching_ || !failed_())
        return;
    watching_ = false;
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
    watching_ = true;
    emit back();
    // A failure while the new output opened is not missed.
    Check();
}
