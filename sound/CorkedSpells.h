// How long a sound server stream has stood corked: the spells ended and the one under way. Set on
// the stream's thread and by the owner's, read from any thread; the synthesiser's clock did not run
// for the stream meanwhile.
#pragma once

#include "sound/ServerRequestTiming.h"

#include <cstdint>
#include <mutex>

class CorkedSpells {
public:
    // A corked spell begins (true) or ends (false) now; a second begin or end changes nothing.
    void FromNow(bool corked) { From(corked, ServerRequestTiming::SteadyNs()); }
    // The same at a moment already past (a steady clock's, SteadyNs).
    void From(bool corked, std::int64_t now)
    {
        const std::lock_guard lock(mutex_);
        if (corked && since_ == 0) {
            since_ = now;
        } else if (!corked && since_ != 0) {
            ns_ += now - since_;
            since_ = 0;
        }
    }
    // The spells so far, the one under way included.
    std::int64_t Ns() const
    {
        const std::lock_guard lock(mutex_);
        return ns_ + (since_ != 0 ? ServerRequestTiming::SteadyNs() - since_ : 0);
    }

private:
    mutable std::mutex mutex_;
    std::int64_t ns_ = 0;
    // When the spell under way began (0: none).
    std::int64_t since_ = 0;
};
