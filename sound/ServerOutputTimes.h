// How long a sound server stream's requests took, kept on the stream's own thread without a lock,
// an allocation or a first touch of memory (the counts are made and zeroed with the stream), and
// read from any thread: the median, 99th percentile and worst of each kind.
#pragma once

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>

class ServerOutputTimes {
public:
    // Durations in steps of 10 us up to 40 ms; longer ones in the last step, the worst exactly.
    static constexpr std::int64_t kStepNs = 10'000;
    static constexpr int kSteps = 4000;

    struct Summary {
        std::int64_t count = 0;
        double medianMs = 0.0;
        double p99Ms = 0.0;
        double worstMs = 0.0;
    };

    void Add(std::int64_t ns)
    {
        const auto step = std::size_t(std::clamp<std::int64_t>(ns / kStepNs, 0, kSteps - 1));
        counts_[step].fetch_add(1, std::memory_order_relaxed);
        count_.fetch_add(1, std::memory_order_relaxed);
        if (ns > worstNs_.load(std::memory_order_relaxed))
            worstNs_.store(ns, std::memory_order_relaxed);
    }

    Summary Summarise() const
    {
        Summary summary;
        summary.count = count_.load(std::memory_order_relaxed);
        summary.worstMs = double(worstNs_.load(std::memory_order_relaxed)) / 1e6;
        if (summary.count == 0)
            return summary;
        const std::int64_t medianAt = (summary.count + 1) / 2;
        const std::int64_t p99At = summary.count - summary.count / 100;
        std::int64_t seen = 0;
        bool medianFound = false;
        for (int step = 0; step < kSteps; ++step) {
            seen += counts_[std::size_t(step)].load(std::memory_order_relaxed);
            // The middle of the step: its durations lie anywhere in it.
            const double ms = (double(step) + 0.5) * double(kStepNs) / 1e6;
            if (!medianFound && seen >= medianAt) {
                summary.medianMs = ms;
                medianFound = true;
            }
            if (seen >= p99At) {
                summary.p99Ms = std::min(ms, summary.worstMs);
                break;
            }
        }
        summary.medianMs = std::min(summary.medianMs, summary.worstMs);
        return summary;
    }

private:
    std::array<std::atomic<std::uint32_t>, kSteps> counts_{};
    std::atomic<std::int64_t> count_{0};
    std::atomic<std::int64_t> worstNs_{0};
};
