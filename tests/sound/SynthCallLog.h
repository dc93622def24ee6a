// What reaches the synthesiser, whoever calls it: every fluid_synth_noteon and fluid_synth_noteoff
// of the process is logged, then passed on to FluidSynth's own (SynthCallLog.cpp defines both, so
// the application's code linked into the test calls them first). Its renders can also be made to
// take a given time whatever the machine's speed (fluid_synth_write_float busy until then), as a
// synthesiser playing many voices takes a good part of each period. The log is made before any call
// and written with one atomic index, so that the real-time thread that sounds notes neither waits
// nor allocates in it. Used to count a note struck twice at the synthesiser, not only at the keys.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <set>
#include <vector>

namespace hv::test {

struct SynthCall {
    bool on;
    int channel;
    int key;
    int velocity; // 0 for a note-off
    uint32_t cycle; // the clock's reading (SynthCallLog::SetClock), 0 without one
};

class SynthCallLog {
public:
    // Logs calls from now on, forgetting those logged before; room for capacity of them.
    static void Start(size_t capacity);
    static void Stop();
    // The calls logged, in the order they were made (those past the room are dropped, and counted).
    static std::vector<SynthCall> Calls();
    static size_t Overflowed();
    // Each call logged from now on reads clock(user) (a JACK server's frame time of its cycle).
    static void SetClock(uint32_t (*clock)(void*), void* user);
    // Every render from now on takes at least this long (0: as long as it takes).
    static void PadRenders(std::chrono::microseconds least);
};

// For each key of every channel but those ignored, the note-ons it struck while it still sounded: a second
// note-on of the same velocity within the velocities' turn, with no note-off between. Velocities tell a key's
// presses apart, as the every-event test sends them.
struct SynthStrikes {
    int struckTwice = 0; // a note-on repeated while its note sounded, with its own velocity
    int releasedTwice = 0; // a note-off of a key that no note-on had started since the last
    int noteOns = 0;
};
SynthStrikes CountStrikes(const std::vector<SynthCall>& calls, const std::set<int>& ignoredChannels,
                          int lowestKey, int keys);

} // namespace hv::test
