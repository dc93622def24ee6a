// What the MIDI dispatcher needs of a view that shows incoming notes. The keyboard view
// implements it; the dispatcher never knows the concrete class.
#pragma once

class MidiNoteSink {
public:
    virtual ~MidiNoteSink() = default;

    // One note-on or note-off as received: status byte with its channel bits, note, velocity.
    virtual void HandleMidiEvent(int status, int note, int velocity) = 0;
};
