// Reading received MIDI bytes into messages. A packet may hold several messages, running
// status and real-time bytes between them; the bytes are outside input and are never trusted.
#pragma once

#include "sound/MidiNote.h"

#include <cstddef>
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

// A message read from count bytes (1 to 3), the status first.
MidiMessage ReadMidiMessage(const int* bytes, int count);

// All sound off, all notes off, and the mode changes that end every note of their channel too.
bool IsAllNotesOff(const MidiMessage& message);

// Each message of a packet handed to visit in order, read as SplitMidiPacket reads them. Allocates
// nothing: JACK's cycle reads the echo's notes with it.
template <class Visit>
void ForEachMidiMessage(const unsigned char* bytes, std::size_t size, Visit visit)
{
    int current[3] = {};
    int count = 0;
    int running = -1;
    bool inSysex = false;
    const auto flush = [&] {
        if (count > 0)
            visit(ReadMidiMessage(current, count));
        count = 0;
    };
    for (std::size_t i = 0; i < size; ++i) {
        const int b = bytes[i];
        if (b >= 0xF8) {
            // Real time: may sit inside another message.
            visit(MidiMessage{b, 0, 0, std::nullopt});
            continue;
        }
        if (b >= 0x80) {
            // A status byte where a data byte belongs: the interrupted message is not valid
            // MIDI and is dropped whole.
            count = 0;
            // Only channel messages set a running status; system-exclusive and
            // system-common bytes cancel it (real-time bytes, above, leave it be).
            running = b < 0xF0 ? b : -1;
            inSysex = b == 0xF0;
            if (inSysex || b == 0xF7)
                continue;
            current[count++] = b;
            if (MidiMessageLength(b) == 1)
                flush();
            continue;
        }
        if (inSysex)
            continue;
        if (count == 0) {
            if (running < 0)
                continue; // a data byte with no status to belong to
            current[count++] = running;
        }
        current[count++] = b;
        if (count == MidiMessageLength(current[0]))
            flush();
    }
    flush();
}

} // namespace hv
