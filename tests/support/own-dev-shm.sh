#!/bin/bash
# Runs a command with a /dev/shm of its own: an empty one in a mount namespace of the command's
# own, which ends with it. libjack names a client's socket in /dev/shm after the client alone,
# not after its server (tests/sound/JackClientNamesLock.h), so the JACK tests of every build
# folder on the machine, which open clients of the same names, would otherwise take each other's
# sockets; in a namespace of its own a test's servers and clients meet no one else's, and the
# names lock that the tests hold (kept in /dev/shm too) is theirs alone. libjack's database of
# every client of the user (jack_db-UID) is there too: a client killed while it opens leaves its
# lock held, and every later open of the user's waits for ever; in a namespace, only the test's.
# Where no namespace can be made (neither root nor user namespaces), the command runs as it is,
# and the lock, then the machine's, keeps the runs apart one test at a time.
# Usage: own-dev-shm.sh COMMAND [ARG...]
set -u
if [ "$(id -u)" -eq 0 ]; then
  as=()
else
  as=(--map-root-user)
fi
inside='mount -t tmpfs -o mode=1777 hvshm /dev/shm && exec "$@"'
if unshare --mount "${as[@]}" sh -c 'mount -t tmpfs hvshm /dev/shm' 2>/dev/null; then
  exec unshare --mount "${as[@]}" sh -c "$inside" own-dev-shm "$@"
fi
echo "own-dev-shm.sh: no mount namespace here; sharing /dev/shm, one JACK test at a time" >&2
exec "$@"
