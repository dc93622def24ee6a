// A standard MIDI file read into one list of channel messages, each at its moment in
// milliseconds from the start (tempo changes applied), so that a player can hand them to the
// synthesiser's sequencer ahead of time. The file is outside input: every length is checked
// against the data, and a file that breaks off or holds a byte where none can be is refused.
#pragma once

#include <QByteArray>

#include <cstdint>
#include <optional>
#include <vector>

struct MidiFileEvent {
    double ms = 0.0;
    // A channel message (note on/off, key pressure, controller, program, channel pressure,
    // pitch bend): status byte with its channel, and one or two data bytes.
    uint8_t status = 0;
    uint8_t data1 = 0;
    uint8_t data2 = 0;

    int Type() const { return status & 0xF0; }
    int Channel() const { return status & 0x0F; }
};

struct MidiSong {
    // In order of time; messages of the same moment in the order the file gives them.
    std::vector<MidiFileEvent> events;
    // Where the last track ends.
    double lengthMs = 0.0;
};

// Empty when data is not a standard MIDI file that can be read to its end.
std::optional<MidiSong> ReadMidiSong(const QByteArray& data);
