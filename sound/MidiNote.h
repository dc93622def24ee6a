// A note-on or note-off as MIDI input received it, classified once where its bytes are read:
// a note-on of velocity 0 is a release, as a note-off is.
#pragma once

namespace hv {

struct MidiNote {
    bool on = false; // pressed; false for a release
    int note = 0; // 0-127
    int velocity = 0; // 0-127: the press's, or the release's as the source sent it
    int channel = 0; // 0-15

    bool operator==(const MidiNote&) const = default;
};

} // namespace hv
