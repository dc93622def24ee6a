// Events of "HV In" that a cycle finds again as an earlier read took them. On an asynchronous
// JACK server a late client can be run for a cycle while its source already writes the next one
// into the buffer the client reads, run after the next cycle began for the one before, or read the
// source's buffer again after a long render (see JackCycle): a read can take part or all of
// another cycle's events, and the next read finds them again. Such an event stands at the same
// place in the buffer, with the same time and bytes, in a read made in the same server cycle or
// the next: it is taken once. Reads of runs in step (each a period after the last, which ended in
// its own cycle) are never compared: a source that writes every event at the start of the period
// (as many do) sends the same bytes at the same place in two periods running whenever it repeats
// a note.
//
// Real-time path: fixed room, no allocation, no lock.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

namespace hv {

class RepeatedReads {
public:
    // Events of one read remembered; those past it are always taken.
    static constexpr size_t kRemembered = 256;

    struct Event {
        uint32_t time;
        size_t size;
        const unsigned char* bytes;
    };

    // A read of count events, made in the server cycle that began at frameTime (frames long):
    // afterwards Repeated(i) says whether event i is one taken before. eventAt(i, event) gives
    // event i, false where it cannot be read. inStep: the read is the first of a run in step.
    template <class EventAt>
    void Read(uint32_t frameTime, unsigned frames, uint32_t count, EventAt eventAt, bool inStep = false)
    {
        // Wrapping frame times.
        const bool near = valid_ && !inStep && frameTime - frameTime_ <= frames;
        const uint32_t earlier = near ? std::min<uint32_t>(count_, kRemembered) : 0;
        count_ = count;
        frameTime_ = frameTime;
        valid_ = true;
        repeated_.fill(false);
        for (uint32_t i = 0; i < count && i < kRemembered; ++i) {
            Event event{};
            const uint64_t hash = eventAt(i, event) ? Hash(event) : 0;
            repeated_[i] = i < earlier && hash != 0 && hash == events_[i];
            events_[i] = hash;
        }
    }

    // Event i of the last read was taken before.
    bool Repeated(uint32_t i) const { return i < count_ && i < kRemembered && repeated_[i]; }

private:
    static uint64_t Hash(const Event& event)
    {
        // FNV-1a over the event's time, size and bytes; never 0 for an event read.
        uint64_t hash = 0xcbf29ce484222325ull;
        const auto mix = [&hash](uint64_t value) { hash = (hash ^ value) * 0x100000001b3ull; };
        mix(event.time);
        mix(event.size);
        for (size_t b = 0; b < event.size; ++b)
            mix(event.bytes[b]);
        return hash | 1;
    }

    std::array<uint64_t, kRemembered> events_{};
    std::array<bool, kRemembered> repeated_{};
    uint32_t frameTime_ = 0;
    uint32_t count_ = 0;
    bool valid_ = false;
};

} // namespace hv
