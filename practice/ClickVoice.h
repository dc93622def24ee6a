// What the metronome sounds through: an audio clock and clicks queued for moments on it.
#pragma once

class ClickVoice {
public:
    virtual ~ClickVoice() = default;
    // The clock the moments are counted on, in milliseconds.
    virtual double NowMs() const = 0;
    // Queues one click of the metronome voice for the moment atMs.
    virtual void Click(bool firstBeat, int velocity, double atMs) = 0;
    // Removes every queued click that has not sounded yet.
    virtual void CancelPending() = 0;
};
