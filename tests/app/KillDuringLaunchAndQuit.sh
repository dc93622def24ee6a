#!/bin/bash
# The real executable killed with SIGKILL at random moments, on a virtual X server of its own: during its
# first launch (rounds times, each in a fresh settings folder) and during its quit (rounds
# times in a row, after a change of the window width, which the quit stores). Every following
# launch must open its main window, that is show no database error, and a launch after a
# killed quit must come up with the old width or the new one.
# Usage: KillDuringLaunchAndQuit.sh <harmovia> <hv_close_window> [rounds]
set -u
source "$(dirname "$0")/../support/own-x.sh"
exe=$1
close_window=$2
rounds=${3:-50}
part_ms=$((${HV_KILL_SECONDS:-300} * 400))
home=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill -9 "$p" 2>/dev/null; done
  stop_own_x
  rm -rf "$home"
}
trap cleanup EXIT

# A virtual X server of our own, so parallel tests never share or race for one.
start_own_x 1600x1200x24 "$home" || exit 1
export HOME="$home" XDG_DATA_HOME="$home/.local/share" XDG_CONFIG_HOME="$home/.config" XDG_CACHE_HOME="$home/.cache"
export QT_QPA_PLATFORM=xcb JACK_NO_START_SERVER=1
settings="$XDG_DATA_HOME/com.Quorvane.Harmovia"

fail() {
  own_x_check_answers
  echo "FAIL: $*"
  echo "--- its error output:"
  tail -n 30 "$log"
  echo "--- the X server:"
  tail -n 10 "$home/xvfb.log"
  exit 1
}

sleep_ms() { sleep "$(printf '%d.%03d' $(($1 / 1000)) $(($1 % 1000)))"; }

now_ms() { echo $(($(date +%s%N) / 1000000)); }

log="$home/launch.log"
start() {
  started=$(now_ms)
  "$exe" 2>"$log" 3>&- &
  pid=$!
  pids+=("$pid")
}

kill_now() {
  kill -9 "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
}

# Waits for the main window of $pid (a notice box of the same title is narrower); sets $main
# and $width. Fails when the process ends or no main window comes within 60 s: a database
# error shows a message box instead. A busy virtual X server now and then refuses a
# connection; the process then ends before any of its own code ran, and starts again.
wait_main() {
  local deadline=$(($(now_ms) + 60000)) id w retries=0
  main=
  while [ -z "$main" ]; do
    if ! kill -0 "$pid" 2>/dev/null; then
      if grep -q "could not connect to display" "$log" && [ "$retries" -lt 5 ]; then
        retries=$((retries + 1))
        wait "$pid" 2>/dev/null
        sleep 0.2
        start
        continue
      fi
      fail "$1: the launch ended without a main window"
    fi
    [ "$(now_ms)" -lt "$deadline" ] || fail "$1: no main window within 60 s (a database error?)"
    for id in $(own_x_bounded xdotool search --onlyvisible --pid "$pid" --name '^Harmovia$' 2>/dev/null); do
      w=$(own_x_bounded xdotool getwindowgeometry --shell "$id" 2>/dev/null | sed -n 's/^WIDTH=//p')
      if [ -n "$w" ] && [ "$w" -ge 850 ]; then main=$id; width=$w; fi
    done
    [ -n "$main" ] || sleep 0.02
  done
  # How long the launches took to their window: the run's time is theirs.
  local took=$(($(now_ms) - started))
  launches=$((launches + 1)) launched_ms=$((launched_ms + took))
  [ "$took" -le "$slowest_ms" ] || { slowest_ms=$took; slowest="$1"; }
}
launches=0 launched_ms=0 slowest_ms=0 slowest=

# more_rounds ROUND PART_START: whether a part goes on to round ROUND.
more_rounds() {
  [ "$1" -le "$rounds" ] && { [ "$1" -le 10 ] || [ $(($(now_ms) - $2)) -lt "$part_ms" ]; }
}

# A reference launch measures how long a first launch takes to its window.
rm -rf "$settings"
t0=$(now_ms)
start
wait_main "reference launch"
launch_ms=$(($(now_ms) - t0))
kill_now

# Killed during the first launch; the next launch must open.
states=""
part_start=$(now_ms) round=1
while more_rounds "$round" "$part_start"; do
  rm -rf "$settings"
  start
  at=$((RANDOM % (launch_ms + 1)))
  sleep_ms "$at"
  kill_now
  left=$(ls -A "$settings" 2>/dev/null | tr '\n' ' ')
  states="$states${left:-nothing}|"
  start
  wait_main "first launch killed at $at ms (left: ${left:-nothing}), round $round"
  kill_now
  round=$((round + 1))
done
echo "first launch: $((round - 1)) kills within ${launch_ms} ms; left behind: $(echo "$states" | tr '|' '\n' | sort | uniq -c | tr -s ' ' | tr '\n' ';')"

# Killed during the quit, in a row; each launch must show the width stored before or the new one.
rm -rf "$settings"
start
wait_main "launch before the quits"
stored=$width
quits_hit=0
part_start=$(now_ms) round=1
while more_rounds "$round" "$part_start"; do
  new=$((900 + (round * 37) % 400))
  [ "$new" -ne "$stored" ] || new=$((new + 1))
  # The window is set up before it takes its size and its close request.
  sleep 0.1
  own_x_bounded xdotool windowsize --sync "$main" "$new" 700 >/dev/null 2>&1
  own_x_bounded "$close_window" "$main" >/dev/null 2>&1
  at=$((RANDOM % 80))
  sleep_ms "$at"
  kill -0 "$pid" 2>/dev/null && quits_hit=$((quits_hit + 1))
  kill_now
  start
  wait_main "quit killed at $at ms, round $round"
  if [ "$width" -ne "$stored" ] && [ "$width" -ne "$new" ]; then
    fail "quit killed at $at ms, round $round: width $width is neither the old $stored nor the new $new"
  fi
  stored=$width
  round=$((round + 1))
done
kill_now
echo "quit: $((round - 1)) kills, $quits_hit of them while the process was still quitting"
echo "$launches launches to the main window: $((launched_ms / launches)) ms on average, the slowest $slowest_ms ms ($slowest)"
echo "ok"
