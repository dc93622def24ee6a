#!/usr/bin/env bash
# The heap over what users repeat: the real executable on a virtual X server of its own with
# openbox as its window manager, a fresh home and no sound server, driven through xdotool as a
# user drives it, each action REPEATS times in a row. The heap in use (glibc's own count, read by
# the thread that scripts/heap-probe.c preloads into the program) is read before each action,
# after its 10th and after its last repeat, and once more after a minute idle; the application's
# own Quit ends the run. A second run under heaptrack gives the peak and what was never freed.
# Usage: scripts/heap-repeats.sh [REPEATS=100] [BUILD_DIR=build]
#   HV_HEAP_ACTIONS="practice circle ..." runs some actions, HV_HEAP_PASSES="plain" or "heaptrack"
#   one of the two runs, HV_HEAP_KEEP=DIR keeps heaptrack's data and report.
# Needs Xvfb, openbox, xdotool, a C compiler, heaptrack; not part of CI.
set -euo pipefail
cd "$(dirname "$0")/.."
repeats=${1:-100}
exe=$(realpath "${2:-build}/harmovia")
actions=${HV_HEAP_ACTIONS:-practice circle preferences print key scale chord octaves piano}
[ -x "$exe" ] || { echo "no $exe: build it first (scripts/build.sh)" >&2; exit 2; }

dir=$(mktemp -d)
app_pid='' wm_pid='' launcher_pid=''
cleanup() {
  [ -z "$app_pid" ] || kill "$app_pid" 2>/dev/null || true
  [ -z "$launcher_pid" ] || wait "$launcher_pid" 2>/dev/null || true
  [ -z "$wm_pid" ] || kill "$wm_pid" 2>/dev/null || true
  stop_own_x
  rm -rf "$dir"
}
. tests/support/own-x.sh
trap cleanup EXIT
start_own_x 1280x1024x24 "$dir" >&2
export HOME=$dir/home XDG_RUNTIME_DIR=$dir/home/run XDG_CONFIG_HOME=$dir/home/.config \
  XDG_DATA_HOME=$dir/home/.local/share XDG_CACHE_HOME=$dir/home/.cache
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
openbox >"$dir/openbox.log" 2>&1 &
wm_pid=$!

# Polls a command for up to 15 s.
wait_for() {
  local i
  for ((i = 0; i < 300; i++)); do
    "$@" && return 0
    sleep 0.05
  done
  echo "timed out: $*" >&2
  return 1
}
titled() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1; }
shown() { [ -n "$(titled "$1")" ]; }
gone() { [ -z "$(titled "$1")" ]; }
# Keys go where the X focus is: the window is made active first, as a click on it would.
keys_to() {
  xdotool windowactivate --sync "$1" >/dev/null 2>&1 || true
  shift
  xdotool key --delay 60 "$@"
}

# The main window is titled Harmovia and 850 wide; the no-sound notice has the same title.
main_window() {
  local w
  for w in $(xdotool search --onlyvisible --name '^Harmovia$' 2>/dev/null); do
    [ "$(xdotool getwindowgeometry --shell "$w" | sed -n 's/^WIDTH=//p')" -ge 700 ] && echo "$w" && return
  done
}
has_main() { main=$(main_window) && [ -n "$main" ]; }

# Glibc's bytes in use, all arenas and mappings: the probe answers each line with one.
heap() {
  local before
  before=$(wc -l 2>/dev/null <"$dir/probe.out" || echo 0)
  echo >"$dir/probe"
  wait_for probe_answered "$before"
  tail -n 1 "$dir/probe.out"
}
probe_answered() { [ "$(wc -l 2>/dev/null <"$dir/probe.out" || echo 0)" -gt "$1" ]; }

# A window opened with OPEN (a function) and closed by the window manager (Alt+F4), then gone.
open_close() {
  local title=$1 open=$2 w attempt
  for attempt in 1 2 3; do
    "$open"
    wait_for shown "$title" && break
    # A key sent while a window still settled can be lost: close a half-open menu, try again.
    keys_to "$main" Escape Escape
  done
  w=$(titled "$title")
  keys_to "$w" alt+F4
  wait_for gone "$title"
}
# Tools is the menu bar's third menu: Practice its first item, Circle its second.
open_practice() { keys_to "$main" alt && xdotool key --delay 100 Right Right Down Return; }
open_circle() { keys_to "$main" alt && xdotool key --delay 100 Right Right Down Down Return; }
open_preferences() { keys_to "$main" ctrl+comma; }
# File > Print asks for the page first; its OK brings the print dialog, which is closed.
open_print() {
  keys_to "$main" ctrl+p
  wait_for shown 'Page Setup' && keys_to "$(titled 'Page Setup')" Return
}

# Places in the main window, from its top left as xdotool gives it (850 x 609 unscaled).
point_at() {
  local X Y
  eval "$(xdotool getwindowgeometry --shell "$main" | grep -E '^[XY]=')"
  xdotool mousemove $((X + $1)) $((Y + $2))
}
click_at() { point_at "$@" && xdotool click 1; }
row() { echo $((61 + 19 * (($1 + 1) % 2))); } # the list's first or second row, by turns

do_action() {
  local i=$2
  case $1 in
  practice) open_close Practice open_practice ;;
  circle) open_close Circle open_circle ;;
  preferences) open_close 'Préférences...' open_preferences ;;
  print) open_close Print open_print ;;
  # C and C# in the key list, the first two scales (Scales tab), the first two chords (Chords
  # tab), by turns.
  key) click_at 27 "$(row "$i")" ;;
  scale) ((i > 0)) || click_at 318 26; click_at 135 "$(row "$i")" ;;
  chord) ((i > 0)) || click_at 418 26; click_at 135 "$(row "$i")" ;;
  # The octave count's box opened with a click and 3 or 2 chosen from its list with the keys.
  octaves)
    click_at 205 333
    sleep 0.2
    if ((i % 2)); then xdotool key Up Return; else xdotool key Down Return; fi
    ;;
  # C1 pressed with the mouse and let go a tenth of a second later.
  piano) point_at 40 520 && xdotool mousedown 1 sleep 0.1 mouseup 1 ;;
  esac
  sleep 0.05
}

load() { cut -d' ' -f1-3 /proc/loadavg; }
cc -O2 -shared -fPIC -pthread -o "$dir/heap-probe.so" scripts/heap-probe.c
mkfifo "$dir/probe"

# One launch, every action, the app's own Quit. "plain" runs the program as it is; "heaptrack"
# under heaptrack, whose own records sit in the same heap (its figures run higher), for the peak
# and what was never freed.
pass() {
  local mode=$1 w action i h0 h10 h100
  echo "== $mode: load average at the start: $(load)"
  rm -f "$dir/probe.out" "$dir/heaptrack".*
  local run=(env HV_HEAP_PROBE="$dir/probe" HV_HEAP_PROBE_NAME=harmovia LD_PRELOAD="$dir/heap-probe.so"
    JACK_NO_START_SERVER=1 PULSE_SERVER=unix:/nonexistent)
  [ "$mode" = plain ] || run+=(heaptrack -o "$dir/heaptrack")
  (cd "$dir" && exec "${run[@]}" "$exe") >"$dir/app.log" 2>&1 &
  launcher_pid=$!
  main=''
  wait_for has_main
  app_pid=$(xdotool getwindowpid "$main")
  # The no-sound notice (said once): taken away with its OK.
  wait_for shown Harmovia
  for w in $(xdotool search --onlyvisible --name '^Harmovia$'); do
    [ "$w" = "$main" ] || keys_to "$w" Return
  done
  sleep 2

  printf '%-12s %12s %12s %12s %14s %14s\n' action 'start (B)' 'after 10' "after $repeats" 'grown 0-10' \
    "a repeat 10-$repeats"
  for action in $actions; do
    h0=$(heap)
    for ((i = 0; i < repeats; i++)); do
      do_action "$action" "$i"
      if ((i == 9)); then
        sleep 0.5
        h10=$(heap)
      fi
    done
    sleep 0.5
    h100=$(heap)
    printf '%-12s %12d %12d %12d %14d %14d\n' "$action" "$h0" "$h10" "$h100" $((h10 - h0)) \
      $(((h100 - h10) / (repeats - 10)))
  done
  # Qt drops the names of pictures its cache no longer holds only on its flush timer (30 s).
  sleep 65
  echo "heap after a minute idle: $(heap)"
  echo "load average at the end: $(load)"

  keys_to "$main" ctrl+q
  wait "$launcher_pid" || true
  launcher_pid='' app_pid=''
  if [ "$mode" = heaptrack ]; then
    local data
    data=$(find "$dir" -maxdepth 1 -name 'heaptrack.*' | head -n 1)
    heaptrack_print -f "$data" --print-leaks 1 -n 8 >"$dir/heaptrack.txt" 2>&1 || true
    grep -E '^(peak heap memory consumption|total memory leaked|calls to allocation)' "$dir/heaptrack.txt" || true
    awk '/^MEMORY LEAKS/ {on = 1} on && n++ < 60' "$dir/heaptrack.txt"
    [ -z "${HV_HEAP_KEEP:-}" ] || cp "$dir/heaptrack.txt" "$data" "$HV_HEAP_KEEP"/
  fi
}

for mode in ${HV_HEAP_PASSES:-plain heaptrack}; do
  pass "$mode"
done
