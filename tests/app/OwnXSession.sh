# Sourced by the scripts that run the application under a JACK server of their own: a work
# folder, a virtual X display and a home of their own, and the JACK client names held against
# the JACK tests (libjack names a client's socket after the client alone, whatever its server:
# tests/sound/JackClientNamesLock.h; run in a /dev/shm of its own, tests/support/own-dev-shm.sh,
# the lock is the script's alone). On exit, pid, jackd_pid and the X server are ended by PID.
source "$(dirname "${BASH_SOURCE[0]}")/../support/own-x.sh"
work=$(mktemp -d)
jackd_pid= pid=
cleanup() {
  [ -z "$pid" ] || kill -9 "$pid" 2>/dev/null
  [ -z "$jackd_pid" ] || kill "$jackd_pid" 2>/dev/null
  stop_own_x
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
now_ms() { echo $(($(date +%s%N) / 1000000)); }

start_own_x 1600x1200x24 "$work" || exit 1
# Taken after the X server starts, and closed for every process the script starts (9>&-): a
# child that outlived the script would hold it for every later JACK test.
exec 9>"/dev/shm/harmovia-jack-clients-$(id -u).lock"
flock 9
export HOME="$work/home" XDG_DATA_HOME="$work/home/.local/share" XDG_CONFIG_HOME="$work/home/.config"
export XDG_CACHE_HOME="$work/home/.cache" XDG_RUNTIME_DIR="$work/run"
mkdir -p "$HOME" && mkdir -m 0700 "$XDG_RUNTIME_DIR"
