// While the output is down (its server went away) the synthesiser is rendered into nothing at
// the pace of the wall clock: notes asked for meanwhile, and the sequencer's, sound and end in
// silence instead of all at once when the output is back, and its clock keeps time.
#pragma once

#include <atomic>
#include <thread>

class SynthRender;

class SilentClock {
public:
    explicit SilentClock(SynthRender& render) : render_(render) { }
    ~SilentClock() { Stop(); }
    SilentClock(const SilentClock&) = delete;
    SilentClock& operator=(const SilentClock&) = delete;

    void Start(double sampleRate);
    void Stop();

private:
    SynthRender& render_;
    std::thread thread_;
    std::atomic<bool> runs_{false};
};
