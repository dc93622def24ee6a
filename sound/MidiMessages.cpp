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
    return MidiNote{kind == 0x90 && velocity > 0, note, velocity, status & 0x0F};
}

MidiMessage Read(const std::vector<int>& bytes)
{
    MidiMessage m;
    m.status = bytes[0];
    m.data1 = bytes.size() > 1 ? bytes[1] : 0;
    m.data2 = bytes.size() > 2 ? bytes[2] : 0;
    m.note = NoteOf(m.status, m.data1, m.data2);
    return m;
}

} // namespace

std::vector<MidiMessage> SplitMidiPacket(const std::vector<unsigned char>& bytes)
{
    std::vector<MidiMessage> messages;
    std::vector<int> current;
    int running = -1;
    bool inSysex = false;
    auto flush = [&] {
        if (!current.empty())
            messages.push_back(Read(current));
        current.clear();
    };
    for (const int b : bytes) {
        if (b >= 0xF8) {
            // Real time: may sit inside another message.
            messages.push_back(MidiMessage{b, 0, 0, std::nullopt});
            continue;
        }
        if (b >= 0x80) {
            // A status byte where a data byte belongs: the interrupted message is not valid
            // MIDI and is dropped whole.
            current.clear();
            // Only channel messages set a running status; system-exclusive and
            // system-common bytes cancel it (real-time bytes, above, leave it be).
            running = b < 0xF0 ? b : -1;
            inSysex = b == 0xF0;
            if (inSysex || b == 0xF7)
                continue;
            current.push_back(b);
            if (MidiMessageLength(b) == 1)
                flush();
            continue;
        }
        if (inSysex)
            continue;
        if (current.empty()) {
            if (running < 0)
                continue; // a data byte with no status to belong to
            current.push_back(running);
        }
        current.push_back(b);
        if (int(current.size()) == MidiMessageLength(current.front()))
            flush();
    }
    flush();
    return messages;
}

} // namespace hv
