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

QList<QList<int>> SplitMidiPacket(const QList<int>& bytes)
{
    QList<QList<int>> messages;
    QList<int> current;
    int running = -1;
    bool inSysex = false;
    auto flush = [&] {
        if (!current.isEmpty())
            messages.append(current);
        current.clear();
    };
    for (int b : bytes) {
        if (b < 0 || b > 0xFF)
            continue;
        if (b >= 0xF8) {
            messages.append(QList<int>{b}); // real time: may sit inside another message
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
            current.append(b);
            if (MidiMessageLength(b) == 1)
                flush();
            continue;
        }
        if (inSysex)
            continue;
        if (current.isEmpty()) {
            if (running < 0)
                continue; // a data byte with no status to belong to
            current.append(running);
        }
        current.append(b);
        if (current.size() == MidiMessageLength(current.front()))
            flush();
    }
    flush();
    return messages;
}

} // namespace hv
