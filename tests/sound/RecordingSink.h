// A keyboard view stand-in that records the notes handed to it.
#pragma once

#include "sound/MidiNoteSink.h"

#include <ostream>
#include <set>
#include <vector>

namespace hv {
inline void PrintTo(const MidiNote& n, std::ostream* os)
{
    *os << (n.on ? "pressed " : "released ") << n.note << " velocity " << n.velocity << " channel "
        << n.channel;
}
} // namespace hv

inline hv::MidiNote Pressed(int note, int velocity, int channel = 0)
{
    return {true, note, velocity, channel};
}

inline hv::MidiNote Released(int note, int velocity = 0, int channel = 0)
{
    return {false, note, velocity, channel};
}

struct RecordingSink : MidiNoteSink {
    using Event = hv::MidiNote;
    void HandleMidiEvent(const hv::MidiNote& note) override { events.push_back(note); }
    // Keys the view shows down after the events it was given.
    std::set<int> LitKeys() const
    {
        std::set<int> lit;
        for (const Event& e : events) {
            if (e.on)
                lit.insert(e.note);
            else
                lit.erase(e.note);
        }
        return lit;
    }
    std::vector<Event> events;
};
