// What the metronome sounds through: an audio clock and clicks queued for moments on it.
#pragma once

#include <functional>

class ClickVoice {
public:
    virtual ~ClickVoice() = default;
    // The clock the moments are counted on, in milliseconds.
    virtual double NowMs() const = 0;
    // Queues one click of the metronome voice for the moment atMs.
    virtual void Click(bool firstBeat, int velocity, double atMs) = 0;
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
