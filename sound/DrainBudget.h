// How much received MIDI the GUI thread handles in one go before it lets the event loop run,
// so that input, timers and paint answer within a few milliseconds under any flood. What is
// left waits for the next pass; nothing is dropped.
#pragma once

#include <chrono>

class DrainBudget {
public:
    static constexpr int kMaxEvents = 1000;
    static constexpr std::chrono::milliseconds kMaxTime{5};

    // Counts one event handled; true once the pass has had its share.
    bool Spend() { return ++events_ >= kMaxEvents || std::chrono::steady_clock::now() - start_ >= kMaxTime; }

private:
    int events_ = 0;
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};
