// A JACK client of a probe's own that listens to another program's audio outputs: every audio
// output port that is neither a physical one nor its own is connected to its input, and the
// process callback keeps the moment of the latest cycle that carried sound.
#pragma once

#include <atomic>
#include <chrono>
#include <jack/jack.h>
#include <string>
#include <vector>

class JackListener {
public:
    using Clock = std::chrono::steady_clock;

    JackListener();
    ~JackListener();
    bool IsOpen() const { return client_ != nullptr; }
    // Connects to the outputs of other programs that exist now; true when there are some.
    bool ListenToOutputs();
    // True when a cycle that began after since carried a sample above the threshold.
    bool HeardSince(Clock::time_point since) const;

private:
    static int Process(jack_nframes_t frames, void* self);

    jack_client_t* client_ = nullptr;
    jack_port_t* in_[2] = {nullptr, nullptr};
    std::vector<std::string> connected_;
    std::atomic<Clock::rep> lastSound_{0};
};
