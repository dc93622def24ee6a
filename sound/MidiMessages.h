// Splitting received MIDI bytes into messages. A packet may hold several messages, running
// status and real-time bytes between them; the bytes are outside input and are never trusted.
#pragma once

#include <QList>

namespace hv {

// One MIDI message as received: the status byte then its data bytes (0 to 2 of them;
// fewer than the status asks for only when the packet ended early). A message interrupted
// by another status byte is dropped, as is system-exclusive data; real-time bytes become
// messages of their own.
QList<QList<int>> SplitMidiPacket(const QList<int>& bytes);

// Number of bytes, status included, of a message with this status byte.
int MidiMessageLength(int status);

} // namespace hv
