#!/usr/bin/env bash
# The JACK dummy server of one test run, under its own name, stopped by its own PID.
# Usage: jack-server.sh start|stop NAME PIDFILE
set -euo pipefail
cmd=$1
name=$2
pidfile=$3
export JACK_NO_START_SERVER=1
export JACK_DEFAULT_SERVER=$name

# shellcheck source=stop-by-pidfile.sh
. "$(dirname "$0")/stop-by-pidfile.sh"
stop() { stop_by_pidfile "$pidfile"; }

case $cmd in
start)
    stop # a server left over by an interrupted run of this build
    setsid jackd -n "$name" -r -S -d dummy </dev/null >"$pidfile.log" 2>&1 &
    echo $! >"$pidfile"
    # jack_wait is a client too, named alike in every build folder (JackClientNamesLock.h).
    if ! flock "/tmp/harmovia-jack-clients-$(id -u).lock" jack_wait -s "$name" -w -t 10 >/dev/null 2>&1; then
        echo "JACK server $name did not start:" >&2
        cat "$pidfile.log" >&2
        stop
        exit 1
    fi
    ;;
stop)
    stop
    ;;
*)
    echo "usage: $0 start|stop NAME PIDFILE" >&2
    exit 2
    ;;
esac
