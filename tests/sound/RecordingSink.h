// A keyboard view stand-in that records the notes handed to it.
#pragma once

#include "sound/MidiNoteSink.h"

#include <array>
#include <set>
#include <vector>

struct RecordingSink : MidiNoteSink {
    struct Event {
        int status, note, velocity;
        bool operator==(const Event&) const = default;
    };
    void HandleMidiEvent(int status, int note, int velocity) override
    {
        events.push_back({status, note, velocity});
    }
    // Keys the view shows down after the events it was given.
    std::set<int> LitKeys() const
    {
        std::set<int> lit;
        for (const Event& e : events) {
            if ((e.status & 0xF0) == 0x90 && e.velocity > 0)
                lit.insert(e.note);
            else
                lit.erase(e.note);
        }
        return lit;
    }
    std::vector<Event> events;
};
