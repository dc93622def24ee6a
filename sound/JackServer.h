// Whether a JACK server may be running for this user where the process's libjack looks.
#pragma once

#include <QStringList>

namespace hv {

// A server has announced itself by its socket: jackd's in /dev/shm (under the name JACK clients
// would use), or PipeWire's in the runtime folder, which PipeWire's libjack reaches. Cheap; it
// only says when asking libjack is worth it: whether a server takes a client is known by opening
// one (JackClient), without starting a server.
bool JackServerAnnounced();
// jackd's socket alone: a PipeWire desktop has its socket whether or not libjack is PipeWire's.
bool JackdAnnounced();
// PipeWire's socket alone.
bool PipeWireAnnounced();
// The folders whose changes may announce a server.
QStringList JackServerFolders();

} // namespace hv
