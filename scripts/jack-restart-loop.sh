#!/bin/bash
# Stops and starts a JACK dummy server of its own under a running instance, again and again, and
# counts the restarts after which the instance's client came back whole (its outputs connected to
# playback, "HV In" there) with the process alive. Own X display, server and home; stopped by PID.
# Usage: jack-restart-loop.sh <harmovia> [seconds=600] [bound_ms=20000]
set -u
exe=$1
seconds=${2:-600}
bound_ms=${3:-20000}
source "$(dirname "$0")/../tests/app/OwnXSession.sh"
export QT_QPA_PLATFORM=xcb JACK_NO_START_SERVER=1 JACK_DEFAULT_SERVER="hvloop_$$"

start_server() {
  jackd -n "$JACK_DEFAULT_SERVER" -r -S -d dummy -r 48000 -p 128 </dev/null >>"$work/jackd.log" 2>&1 &
  jackd_pid=$!
  jack_wait -s "$JACK_DEFAULT_SERVER" -w -t 10 >/dev/null 2>&1
}
stop_server() {
  kill "$jackd_pid" 2>/dev/null
  wait "$jackd_pid" 2>/dev/null
  jackd_pid=
}
client_whole() {
  local ports
  ports=$(jack_lsp -s "$JACK_DEFAULT_SERVER" -c 2>/dev/null) || return 1
  grep -q '^Harmovia:HV In$' <<<"$ports" \
    && grep -A1 '^Harmovia:left$' <<<"$ports" | grep -q 'system:playback_1' \
    && grep -A1 '^Harmovia:right$' <<<"$ports" | grep -q 'system:playback_2'
}
wait_whole() {
  local t0
  t0=$(now_ms)
  until client_whole; do
    kill -0 "$pid" 2>/dev/null || return 2
    [ $(($(now_ms) - t0)) -lt "$bound_ms" ] || return 1
    sleep 0.05
  done
  echo $(($(now_ms) - t0)) >>"$work/times"
}

start_server || { echo "no JACK server"; exit 1; }
ulimit -c unlimited
"$exe" >"$work/app.log" 2>&1 &
pid=$!
wait_whole || { echo "the instance never opened its JACK client"; exit 1; }
end=$(($(now_ms) + seconds * 1000))
restarts=0 back=0 missing=0
while [ "$(now_ms)" -lt "$end" ]; do
  stop_server
  # Now and then the server comes back at once, now and then after the loss has settled.
  [ $((restarts % 2)) -eq 0 ] || sleep 0.$((RANDOM % 5))
  start_server || { echo "restart $restarts: the server did not start"; continue; }
  restarts=$((restarts + 1))
  wait_whole
  case $? in
    0) back=$((back + 1)) ;;
    1) missing=$((missing + 1)); echo "restart $restarts: the client did not come back within $bound_ms ms" ;;
    2) echo "restart $restarts: the process ended"; break ;;
  esac
done
slowest=$(sort -n "$work/times" | tail -n 1)
echo "restarts: $restarts, client back whole: $back, not back: $missing, process alive: $(kill -0 "$pid" 2>/dev/null && echo yes || echo no), slowest return: ${slowest} ms"
[ "$back" -eq "$restarts" ]
