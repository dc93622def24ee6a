#include "sound/SilentClock.h"

#include "sound/SynthRender.h"

#include <chrono>
#include <vector>

namespace {

// While the output is down the synthesiser is rendered into nothing in blocks of this size.
constexpr int kSilentBlockFrames = 256;

} // namespace

void SilentClock::Start(double sampleRate)
{
    if (thread_.joinable())
        return;
    runs_.store(true);
    thread_ = std::thread([this, sampleRate] {
        using Clock = std::chrono::steady_clock;
        const auto block = std::chrono::duration_cast<Clock::duration>(
            std::chrono::duration<double>(kSilentBlockFrames / sampleRate));
        std::vector<float> samples(size_t(kSilentBlockFrames) * 2);
        auto next = Clock::now();
        while (runs_.load()) {
            render_.RenderAside(samples.data(), kSilentBlockFrames);
            next += block;
            // A thread held up for long (a suspended machine) goes on from now, not in a burst.
            if (Clock::now() - next > std::chrono::seconds(1))
                next = Clock::now();
            std::this_thread::sleep_until(next);
        }
    });
}

void SilentClock::Stop()
{
    runs_.store(false);
    if (thread_.joinable())
        thread_.join();
}
