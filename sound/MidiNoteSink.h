// What the MIDI dispatcher needs of a view that shows incoming notes. The keyboard view
// implements it; the dispatcher never knows the concrete class.
#pragma once

#include "sound/MidiNote.h"

class MidiNoteSink {
public:
    virtual ~MidiNoteSink() = default;

    // One note pressed or released, as received.
    virtual void HandleMidiEvent(const hv::MidiNote& note) = 0;
};
