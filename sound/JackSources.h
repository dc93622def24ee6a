// The sources connected to "HV In", as JACK's notification thread hears of them: the ports whose
// events the cycle tells apart (tagged), and the connections gone, each handed to the owner's
// thread once the last cycle that may still have mixed its source in has run. The notification
// and owner's threads change both under locks of their own; the cycle only reads the tagged
// ports and whether a gone connection waits, through atomics.
#pragma once

#include "sound/JackMidiQueue.h"

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <vector>

struct _jack_port;

class JackSources {
public:
    using MidiSource = JackMidiQueue::MidiSource;
    // Sources connected to our input at once whose events are told apart; events of any more
    // are still received, as from an unknown source.
    static constexpr int kMaxTagged = 16;
    using Tagged = std::array<std::atomic<_jack_port*>, kMaxTagged>;

    // Each is taken up once a cycle begun after its notice has ended (the server tells of a
    // removed connection before the last cycle that still mixes the source in has run), or
    // after kGoneWaitMs when the server runs no cycle meanwhile (it waits on a killed client).
    struct Gone {
        MidiSource source;
        uint64_t noticedAtCycle;
        std::chrono::steady_clock::time_point noticedAt;
        bool chosen; // the source ConnectMidiSource connected
    };
    static constexpr int kGoneWaitMs = 40;

    void Tag(_jack_port* port);
    void Untag(_jack_port* port);
    // Every tag and every gone connection let go.
    void UntagAll();
    // A connection to our input went, noticed while the cycle count was cycle.
    void NoteGone(_jack_port* port, uint64_t cycle, bool chosen);
    // The connections gone whose last cycle has run, oldest first, now that cycles have run;
    // stillWaiting says whether others wait on.
    std::vector<Gone> TakeGone(uint64_t cycles, bool& stillWaiting);

    // For the cycle.
    const Tagged& TaggedPorts() const { return tagged_; }
    bool GoneWaiting() const { return goneWaiting_.load(std::memory_order_acquire); }

private:
    // The ports connected to our input, as the process callback tells their events apart.
    Tagged tagged_{};
    std::mutex taggedMutex_;
    // Connections to our input gone since the owner's thread last looked.
    std::mutex goneMutex_;
    std::vector<Gone> gone_;
    std::atomic<bool> goneWaiting_{false};
};
