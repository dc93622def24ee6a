/*
 * A watcher thread sleeps until the destructor sets letGo_ or the bound passes; in the second case
 * it ends the process itself.
 */
#include "app/EndWithin.h"

#include <QLoggingCategory>

#include <cstdio>
#include <cstdlib>

namespace {

Q_LOGGING_CATEGORY(lcEnd, "harmovia.quit", QtInfoMsg)

} // namespace

namespace hv {

EndWithin::EndWithin(std::chrono::milliseconds bound, int status)
{
    watch_ = std::thread([this, bound, status] {
        std::unique_lock lock(mutex_);
        if (over_.wait_for(lock, bound, [this] { return letGo_; }))
            return;
        qCInfo(lcEnd, "the end waited %lld ms for the sound server; ending without it",
               static_cast<long long>(bound.count()));
        // _Exit runs no destructors or exit handlers and need not flush streams, so they are
        // flushed first.
        std::fflush(nullptr);
        std::_Exit(status);
    });
}

EndWithin::~EndWithin()
{
    {
        const std::lock_guard lock(mutex_);
        letGo_ = true;
    }
    over_.notify_all();
    // The thread uses the other members, so it must finish before they are destroyed.
    watch_.join();
}

} // namespace hv
