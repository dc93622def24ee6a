// Reading received MIDI bytes into messages. A packet may hold several messages, running
// status and real-time bytes between them; the bytes are outside input and are never trusted.
#pragma once

#include "sound/MidiNote.h"

#include <optional>
#include <vector>

namespace hv {

// One MIDI message as received, read once from its bytes.
struct MidiMessage {
    int status = 0; // with its channel bits
    int data1 = 0; // data bytes, 0 where the packet ended before them
    int data2 = 0;
    // Set for a note-on or note-off.
    std::optional<MidiNote> note;

    bool operator==(const MidiMessage&) const = default;
};

// The messages of one packet: a status byte then its data bytes (fewer than the status asks
// for only when the packet ended early). A message interrupted by another status byte is
// dropped, as is system-exclusive data; real-time bytes become messages of their own.
std::vector<MidiMessage> SplitMidiPacket(const std::vector<unsigned char>& bytes);

// Number of bytes, status included, of a message with this status byte.
int MidiMessageLength(int status);

} // namespace hv
