/*
 * Sizes and decodes MIDI messages: SplitMidiPacket collects what ForEachMidiMessage visits, and
 * that parser calls back here for message lengths and decoding.
 */
#include "sound/MidiMessages.h"

namespace hv {

int MidiMessageLength(int status)
{
    if (status >= 0x80 && status < 0xC0)
        return 3;
    if (status >= 0xC0 && status < 0xE0)
        return 2;
    if (status >= 0xE0 && status < 0xF0)
        return 3;
    switch (status) {
    case 0xF1:
    case 0xF3:
        return 2;
    case 0xF2:
        return 3;
    default:
        return 1;
    }
}

namespace {

std::optional<MidiNote> NoteOf(int status, int note, int velocity)
{
    const int kind = status & 0xF0;
    if (kind != 0x80 && kind != 0x90)
        return std::nullopt;
    // Bytes 0x93, 60, 0 give a release of note 60 on channel 3.
    return MidiNote{kind == 0x90 && velocity > 0, note, velocity, status & 0x0F};
}

} // namespace

MidiMessage ReadMidiMessage(const int* bytes, int count)
{
    MidiMessage m;
    m.status = bytes[0];
    // Missing bytes read as 0, so a note-on cut off before its velocity becomes a release.
    m.data1 = count > 1 ? bytes[1] : 0;
    m.data2 = count > 2 ? bytes[2] : 0;
    m.note = NoteOf(m.status, m.data1, m.data2);
    return m;
}

bool IsAllNotesOff(const MidiMessage& message)
{
    // Controllers 121 (reset controllers) and 122 (local control) are left out: neither is a
    // note-ending message.
    return (message.status & 0xF0) == 0xB0 && (message.data1 == 120 || message.data1 >= 123);
}

std::vector<MidiMessage> SplitMidiPacket(const std::vector<unsigned char>& bytes)
{
    std::vector<MidiMessage> messages;
    ForEachMidiMessage(bytes.data(), bytes.size(), [&](const MidiMessage& m) { messages.push_back(m); });
    return messages;
}

} // namespace hv
