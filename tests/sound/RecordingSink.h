// A keyboard view stand-in that records the notes handed to it.
#pragma once

#include "sound/MidiNoteSink.h"

#include <array>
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
    std::vector<Event> events;
};
