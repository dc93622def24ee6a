// An audio output for an offline engine: a thread of its own renders the synthesiser in
// periods, as a sound server pulls them, keeping one period ahead of the wall clock less the
// times it stood still (Stall), as a server short of the processor leaves it: the engine's
// clock then lags the wall clock as it does on a busy desktop. What it rendered is kept, summed
// to one channel.
#pragma once

#include "sound/SoundEngine.h"

#include <QElapsedTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

class PacedOutput {
public:
    explicit PacedOutput(SoundEngine& engine, int periodFrames = 1024)
        : engine_(engine), period_(periodFrames)
    {
        wall_.start();
        thread_ = std::thread([this] { Run(); });
    }
    ~PacedOutput() { Stop(); }
    PacedOutput(const PacedOutput&) = delete;
    PacedOutput& operator=(const PacedOutput&) = delete;

    // From now on nothing is rendered for ms of wall time; then the output goes on that far behind.
    void Stall(double ms)
    {
        std::lock_guard lock(mutex_);
        stalls_.emplace_back(wall_.nsecsElapsed(), qint64(ms * 1e6));
    }
    // Milliseconds rendered so far.
    double RenderedMs() const
    {
        std::lock_guard lock(mutex_);
        return mono_.size() * 1000.0 / engine_.SampleRate();
    }
    // What was rendered so far.
    std::vector<float> Rendered() const
    {
        std::lock_guard lock(mutex_);
        return mono_;
    }
    void Stop()
    {
        running_ = false;
        if (thread_.joinable())
            thread_.join();
    }

private:
    void Run()
    {
        std::vector<float> stereo(size_t(period_) * 2);
        while (running_) {
            double dueFrames;
            size_t done;
            {
                std::lock_guard lock(mutex_);
                const qint64 wall = wall_.nsecsElapsed();
                qint64 lost = 0;
                for (const auto& [from, length] : stalls_)
                    lost += std::clamp(wall - from, qint64(0), length);
                dueFrames = (wall - lost) * engine_.SampleRate() / 1e9 + period_;
                done = mono_.size();
            }
            if (double(done) + period_ <= dueFrames) {
                engine_.Render(stereo.data(), period_);
                std::lock_guard lock(mutex_);
                for (int i = 0; i < period_; ++i)
                    mono_.push_back(stereo[size_t(2 * i)] + stereo[size_t(2 * i + 1)]);
                continue;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    SoundEngine& engine_;
    const int period_;
    QElapsedTimer wall_;
    mutable std::mutex mutex_;
    std::vector<std::pair<qint64, qint64>> stalls_;
    std::vector<float> mono_;
    std::atomic<bool> running_{true};
    std::thread thread_;
};
