#!/usr/bin/env bash
# Runs a command beside the JACK dummy server of one test run, under its own name: the server
# started (and its clients taken), the command run, the server stopped by its own PID; the
# command's status. Run in a /dev/shm of its own (tests/support/own-dev-shm.sh), the server
# and the command's clients meet no other run's.
# Usage: jack-server.sh NAME PIDFILE COMMAND [ARG...]
set -euo pipefail
name=$1
pidfile=$2
shift 2
export JACK_NO_START_SERVER=1
export JACK_DEFAULT_SERVER=$name

# shellcheck source=stop-by-pidfile.sh
. "$(dirname "$0")/stop-by-pidfile.sh"
stop() { stop_by_pidfile "$pidfile"; }

stop # a server left over by an interrupted run of this build
trap stop EXIT
# A server that does not take clients within 10 s (seen on a loaded machine: "Cannot start
# thread") is the harness's failure: said, ended and started again, three tries in all.
tries=3
for try in $(seq "$tries"); do
    jackd -n "$name" -r -S -d dummy </dev/null >"$pidfile.log" 2>&1 &
    echo $! >"$pidfile"
    # jack_wait is a client too, named alike in every build folder (JackClientNamesLock.h).
    if flock "/dev/shm/harmovia-jack-clients-$(id -u).lock" jack_wait -s "$name" -w -t 10 >/dev/null 2>&1; then
        break
    fi
    if [ "$try" -eq "$tries" ]; then
        echo "FAIL: the test's JACK server $name did not start${HV_TEST_NAME:+ ($HV_TEST_NAME)} (try $try of $tries): the harness's failure, not Harmovia's; its log:" >&2
        cat "$pidfile.log" >&2
        exit 1
    fi
    echo "HARNESS RE-RUN: the test's JACK server $name did not start (try $try of $tries); starting another; its log:" >&2
    cat "$pidfile.log" >&2
    stop
done
"$@"
