// What the metronome sounds through: an audio clock and clicks queued for moments on it.
#pragma once

#include <chrono>
#include <functional>

// What the clicks sound: read from the settings on the GUI thread, handed to the thread that
// queues them.
struct ClickSound {
    int channel = -1; // none
    int firstBeatKey = 0;
    int otherBeatKey = 0;

    bool operator==(const ClickSound&) const = default;
};

class ClickVoice {
public:
    virtual ~ClickVoice() = default;
    // The clock the moments are counted on, in milliseconds.
    virtual double NowMs() const = 0;
    // Real time in milliseconds, which that clock falls behind while the output runs dry. Any
    // thread.
    virtual double WallMs() const
    {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }
    // What the clicks sound now. GUI thread only.
    virtual ClickSound Sound() { return {}; }
    // Queues one click of sound for the moment atMs. Any thread: reads nothing but its arguments.
    virtual void Click(const ClickSound& sound, bool firstBeat, int velocity, double atMs) = 0;
    // Removes every queued click that has not sounded yet, and a queued call of the handler;
    // once it returns the handler is not running.
    virtual void CancelPending() = 0;
    // A voice whose clock can call back: handler runs at the moment atMs on the clock's own
    // thread, whatever the GUI thread does. False when this voice (or its clock, not ready
    // yet) cannot; the caller then feeds it from its own timer.
    virtual void SetCallBack(std::function<void()> handler) { (void)handler; }
    virtual bool CallBackAt(double atMs)
    {
        (void)atMs;
        return false;
    }
};
