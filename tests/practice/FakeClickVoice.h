// A click voice with a clock the test moves by hand, and real time that runs ahead of it by
// lagMs (the silence an output inserted while it ran dry). What it is asked to do goes to a log that
// the test owns, so the log outlives the voice (a closing window lets go of its voice).
#pragma once

#include "practice/ClickVoice.h"

#include <algorithm>
#include <memory>
#include <vector>

struct ClickLog {
    struct Click {
        bool firstBeat;
        int velocity;
        double atMs;
    };
    double nowMs = 0.0;
    double lagMs = 0.0;
    // Clicks queued and not taken back.
    std::vector<Click> queued;
    int cancels = 0;
};

class FakeClickVoice : public ClickVoice {
public:
    explicit FakeClickVoice(std::shared_ptr<ClickLog> log) : log_(std::move(log)) { }

    double NowMs() const override { return log_->nowMs; }
    double WallMs() const override { return log_->nowMs + log_->lagMs; }
    void Click(const ClickSound&, bool firstBeat, int velocity, double atMs) override
    {
        log_->queued.push_back({firstBeat, velocity, atMs});
    }
    void CancelPending() override
    {
        ++log_->cancels;
        const double now = log_->nowMs;
        std::erase_if(log_->queued, [now](const ClickLog::Click& c) { return c.atMs > now; });
    }

private:
    std::shared_ptr<ClickLog> log_;
};
