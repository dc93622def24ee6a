// Splitting received MIDI bytes into messages. A packet may hold several messages, running
// status and real-time bytes between them; the bytes are outside input and are never trusted.
#pragma once

#include <QList>

namespace hv {

// One MIDI message as received: the status byte then its data bytes (0 to 2 of them;
// fewer than the status asks for when the packet was cut short). System-exclusive data
// is dropped; real-time bytes become messages of their own.
QList<QList<int>> SplitMidiPacket(const QList<int>& bytes);

// Number of bytes, status included, of a message with this status byte.
int MidiMessageLength(int status);

} // namespace hv
