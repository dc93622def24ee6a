// A sound server stream's requests, each timed on the stream's own thread: how long the answer
// took (render and write), the time since the last request while the stream plays, and the page
// faults taken while answering. Kept without a lock or an allocation (ServerOutputTimes), read from
// any thread.
#pragma once

#include "sound/ServerOutputTimes.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <sys/resource.h>

class ServerRequestTiming {
public:
    struct Summary {
        ServerOutputTimes::Summary answer;
        ServerOutputTimes::Summary between;
        long faults = 0;
    };

    static std::int64_t SteadyNs()
    {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }

    // The stream's thread: answers a request through answer, timed.
    template <typename Answer>
    void Time(Answer&& answer)
    {
        const std::int64_t askedAt = SteadyNs();
        if (lastRequestAt_ != 0)
            between_.Add(askedAt - lastRequestAt_);
        lastRequestAt_ = askedAt;
        const long faultsBefore = ThreadFaults();
        answer();
        faults_.fetch_add(ThreadFaults() - faultsBefore, std::memory_order_relaxed);
        answer_.Add(SteadyNs() - askedAt);
    }
    // The stream's thread: corked, so the next request is not timed against the last.
    void Corked() { lastRequestAt_ = 0; }

    Summary Summarise() const
    {
        return {answer_.Summarise(), between_.Summarise(), faults_.load(std::memory_order_relaxed)};
    }

private:
    // Page faults the calling thread has taken so far.
    static long ThreadFaults()
    {
        rusage usage{};
        getrusage(RUSAGE_THREAD, &usage);
        return usage.ru_minflt + usage.ru_majflt;
    }

    ServerOutputTimes answer_;
    ServerOutputTimes between_;
    std::atomic<long> faults_{0};
    // When the last request came while the stream played (0: none since it was uncorked).
    std::int64_t lastRequestAt_ = 0;
};
