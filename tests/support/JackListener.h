// A JACK client of a probe's own that listens to another program's audio outputs: every audio
// output port that is neither a physical one nor its own is connected to its input, and the
// process callback keeps the moment of the latest cycle that carried sound. With a MIDI output,
// it also plays a note into the other programs' MIDI inputs on request, for a program that has
// no window to press.
#pragma once

#include <atomic>
#include <chrono>
#include <jack/jack.h>
#include <string>
#include <vector>

class JackListener {
public:
    using Clock = std::chrono::steady_clock;

    explicit JackListener(bool midiOut = false);
    ~JackListener();
    bool IsOpen() const { return client_ != nullptr; }
    // Connects to the outputs of other programs that exist now (and the MIDI output, when there
    // is one, to their MIDI inputs); true when there are some audio outputs.
    bool ListenToOutputs();
    // True when the MIDI output reaches another program's MIDI input.
    bool MidiConnected() const { return !midiConnected_.empty(); }
    // A note-on (the same note off first) at the start of the next cycle.
    void PlayNote() { notePending_.store(true); }
    // True when a cycle that began after since carried a sample above the threshold.
    bool HeardSince(Clock::time_point since) const;

private:
    static int Process(jack_nframes_t frames, void* self);

    jack_client_t* client_ = nullptr;
    jack_port_t* in_[2] = {nullptr, nullptr};
    jack_port_t* midiOut_ = nullptr;
    std::vector<std::string> connected_;
    std::vector<std::string> midiConnected_;
    std::atomic<bool> notePending_{false};
    std::atomic<Clock::rep> lastSound_{0};
};
