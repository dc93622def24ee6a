#!/bin/bash
# A JACK server in synchronous mode waits on a client that died (SIGKILL) until its time-out,
# about ten seconds, and every new client's open waits with it. The launch after a killed
# instance must map its main window without waiting on the server, then sound once the server
# has let the dead client go; and a quit asked for while the server still waits must not wait
# for it either, nor one while the server answers nothing at all. Own X display, own JACK
# server, own home; all stopped by PID.
# Usage: LaunchAfterKilledJackClient.sh <harmovia> <hv_close_window> [max_ms=3000] (the
# sanitizer build may need more)
set -u
exe=$1
close_window=$2
max_ms=${3:-3000}
source "$(dirname "$0")/OwnXSession.sh"
fail() {
  # A stopped server would hold the cleanup's wait for it.
  [ -z "$jackd_pid" ] || kill -CONT "$jackd_pid" 2>/dev/null
  own_x_check_answers
  echo "FAIL: $*"
  echo "--- the launch's error output:"
  grep -v "^Cannot\|^CheckRes\|^Could not\|ClientNotify" "$work/launch.log" 2>/dev/null | tail -n 20
  echo "--- the JACK server:"
  tail -n 20 "$work/jackd.log"
  exit 1
}
export QT_QPA_PLATFORM=xcb JACK_NO_START_SERVER=1 JACK_DEFAULT_SERVER="hvkilled_$$"

jackd -n "$JACK_DEFAULT_SERVER" -r -S -d dummy -r 48000 -p 128 </dev/null >"$work/jackd.log" 2>&1 9>&- &
jackd_pid=$!
jack_wait -s "$JACK_DEFAULT_SERVER" -w -t 10 >/dev/null 2>&1 || fail "the JACK server did not start"

has_ports() { jack_lsp -s "$JACK_DEFAULT_SERVER" 2>/dev/null | grep -q '^Harmovia.*:left$'; }

# An instance that plays, then dies without closing its client.
kill_once_playing() {
  local deadline=$(($(now_ms) + 30000))
  until has_ports; do
    [ "$(now_ms)" -lt "$deadline" ] || fail "$1 never opened its JACK ports"
    kill -0 "$pid" 2>/dev/null || fail "$1 ended"
    sleep 0.05
  done
  kill -9 "$pid"
  wait "$pid" 2>/dev/null
  pid=
}
# The next launch: its main window (a notice box of the same title is narrower) maps at once,
# whatever the server is waiting for.
main_window() {
  local id w
  main=
  for id in $(own_x_bounded xdotool search --onlyvisible --pid "$pid" --name '^Harmovia$' 2>/dev/null); do
    w=$(own_x_bounded xdotool getwindowgeometry --shell "$id" 2>/dev/null | sed -n 's/^WIDTH=//p')
    [ -n "$w" ] && [ "$w" -ge 850 ] && main=$id && return 0
  done
  return 1
}
# A busy virtual X server now and then refuses a connection; the process then ends before any
# of its own code ran, and starts again.
launch_window() { # what, bound in ms
  local retries=0
  t0=$(now_ms)
  "$exe" 2>"$work/launch.log" 9>&- &
  pid=$!
  until main_window; do
    [ $(($(now_ms) - t0)) -lt 30000 ] || fail "$1: no main window within 30 s"
    if ! kill -0 "$pid" 2>/dev/null; then
      grep -q "could not connect to display" "$work/launch.log" && [ "$retries" -lt 5 ] || fail "$1 ended"
      retries=$((retries + 1))
      wait "$pid" 2>/dev/null
      t0=$(now_ms)
      "$exe" 2>"$work/launch.log" 9>&- &
      pid=$!
    fi
    sleep 0.02
  done
  map=$(($(now_ms) - t0))
  echo "$1: main window shown in $map ms (at most $2)"
  [ "$map" -le "$2" ] || fail "$1: the main window waited on the JACK server ($map ms)"
}
launch_window "the first launch" 30000
# A launch that waits on the server maps its window the server's time-out (about ten seconds)
# after a plain one: on a machine so loaded that a plain launch takes longer than the bound, the
# bound is the first launch's time and two seconds.
first_map=$map
[ $((first_map + 2000)) -le "$max_ms" ] || max_ms=$((first_map + 2000))
kill_once_playing "the first instance"
launch_window "the launch after a killed instance" "$max_ms"

# Once the server has let the dead client go, the new instance's outputs are there.
until has_ports; do
  [ $(($(now_ms) - t0)) -lt 40000 ] || fail "the new instance never opened its JACK ports"
  sleep 0.1
done
echo "its JACK outputs after $(($(now_ms) - t0)) ms"

# Closes the main window until the process ends (a close request that reaches a window still
# settling can be lost: it is asked again every half second), at most 30 s from t0, which it
# sets; its exit status in status. Usage: close_until_ended WHAT_FAILED
close_until_ended() {
  t0=$(now_ms)
  local asked=0
  while kill -0 "$pid" 2>/dev/null; do
    [ $(($(now_ms) - t0)) -lt 30000 ] || fail "$1"
    if [ $(($(now_ms) - asked)) -ge 500 ]; then
      own_x_bounded "$close_window" "$main" >/dev/null 2>&1
      asked=$(now_ms)
    fi
    sleep 0.02
  done
  wait "$pid"
  status=$?
  pid=
}

# Killed in its turn; the next launch is closed at once, while the server still waits.
kill_once_playing "the second instance"
launch_window "the launch after another killed instance" "$max_ms"
# The bound stays far below the server's time-out.
close_until_ended "the process did not end after its window was closed"
quit=$(($(now_ms) - t0))
echo "closed while the server waits: the process ended in $quit ms with status $status (at most $max_ms)"
[ "$status" -eq 0 ] || fail "the quit ended with status $status"
[ "$quit" -le "$max_ms" ] || fail "the quit waited on the JACK server ($quit ms)"

# Closed while the server answers nothing at all (stopped, as a hung server): libjack waits for
# its answer without end, so what is left of the quit once everything is saved has a bound of
# its own (5 s), and the process ends within it with the quit's status.
launch_window "a launch beside a server that stops" 30000
t0=$(now_ms)
until has_ports; do
  [ $(($(now_ms) - t0)) -lt 40000 ] || fail "the last instance never opened its JACK ports"
  sleep 0.1
done
kill -STOP "$jackd_pid"
close_until_ended "the process did not end while the server was stopped"
kill -CONT "$jackd_pid"
echo "closed while the server is stopped: the process ended in $(($(now_ms) - t0)) ms with status $status"
[ "$status" -eq 0 ] || fail "the quit beside a stopped server ended with status $status"
echo "ok"
