#!/usr/bin/env bash
# Harmovia's JACK output beside fluidsynth's, fed the same notes in the same graph: the periods in
# which each delivered nothing while a note should sound. Each pass runs on a private jackd
# (dummy driver, 48 kHz, 128 frames, asynchronous as jackd is by default, real-time; its log
# kept), side by side in its graph:
# - the real executable on an X server of the script's own under openbox, with a home of its own
#   (a first launch: MIDI input opens at launch with its echo on), its "HV In" fed by the note
#   source, its instrument set to Draw Organ through the keyboard panel's popup;
# - fluidsynth -a jack -m jack on the soundfont the application finds, program 17 (Draw Organ)
#   set by the note source on channel 0;
# - scripts/jack-output-compare.c, compiled here: the note source (100 notes 250 ms apart, each
#   held 200 ms, an organ that sounds while held, so that silence inside a note is a fault) and
#   one recorder for each synthesiser's two outputs.
# Two modes a pass: the window idle, and the window resized all through between 900x650 and
# 1400x900, each size waited for (as fast as the window manager takes it).
# Prints one line a pass and synthesiser: the whole periods exactly zero on both channels while a
# note should sound (from 10 ms after its note-on to its note-off), the periods its recorder
# missed (a late client holds up the client it feeds) and the late cycles jackd logged for that
# recorder, their gaps and the longest, the cycles jackd logged as "not finished" for the
# synthesiser's client (a late fluidsynth may leave its previous buffer rather than zeros: count
# both kinds), the onset latency from the note-on (median, worst; see the C file) and the load
# average; then the sums of silent periods and late cycles. jackd, both synthesisers and the note source run on
# processors 4-7 (HV_OUTPUT_CPUS), the busy loops of --busy one on each, so that work on the
# other processors disturbs them less.
# HV_OUTPUT_ORDER=alternate opens fluidsynth's client first in the even passes (the source wakes
# its clients in the order they were opened); HV_OUTPUT_WAKES=1 shows how late each synthesiser's
# callback was entered after its cycle began (scripts/jack-cycle-times.c, preloaded into both).
# --check: one idle pass with two faults in fluidsynth's output, each for 50 ms in every tenth
# note: its recorder's inputs disconnected (exact silence), and fluidsynth stopped (SIGSTOP);
# fails unless its figures show both.
# Usage: scripts/jack-output-compare.sh [--busy] [--check] [BUILD_DIR=build] [PASSES=2]
# Needs jackd2, fluidsynth, Xvfb, openbox, xdotool, a C compiler (scripts/install-deps.sh --tests);
# not part of CI. Each pass's logs stay in BUILD_DIR/jack-output-compare/, and with
# HV_OUTPUT_RECORDINGS=1 its recordings (see HV_OUTPUT_KEEP in the C file).
set -uo pipefail
cd "$(dirname "$0")/.." || exit 2

busy=0 check=0 args=()
for arg in "$@"; do
  case "$arg" in
  --busy) busy=1 ;;
  --check) check=1 ;;
  -h | --help) sed -n '2,/^# Usage/p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
  -*) echo "usage: scripts/jack-output-compare.sh [--busy] [--check] [BUILD_DIR] [PASSES]" >&2; exit 2 ;;
  *) args+=("$arg") ;;
  esac
done
build=${args[0]:-build}
passes=${args[1]:-2}
cpus=${HV_OUTPUT_CPUS:-4-7}
notes=100 apart_ms=250 hold_ms=200
# Draw Organ: General MIDI program 17, the keyboard panel's seventh row.
program=16 organ_row=6

app=$build/harmovia
[ -x "$app" ] || { echo "no $app: build it first (JOBS=4 bash scripts/build.sh --app)" >&2; exit 2; }
app=$(realpath "$app")
for command in jackd jack_lsp jack_connect fluidsynth Xvfb openbox xdotool cc; do
  command -v "$command" >/dev/null || { bash scripts/install-deps.sh --tests >&2 || exit 2; break; }
done
font=""
for candidate in /usr/share/sounds/sf2/default-GM.sf2 /usr/share/sounds/sf3/default-GM.sf3 \
  /usr/share/sounds/sf2/FluidR3_GM.sf2 /usr/share/sounds/sf2/TimGM6mb.sf2 /usr/share/soundfonts/default.sf2 \
  /usr/share/soundfonts/FluidR3_GM.sf2 /usr/share/sounds/sf3/MuseScore_General.sf3; do
  [ -f "$candidate" ] && [ -r "$candidate" ] && { font=$candidate; break; }
done
[ -n "$font" ] || { echo "no General MIDI soundfont (scripts/install-deps.sh)" >&2; exit 2; }

keep=$(realpath -m "$build/jack-output-compare")
rm -rf "$keep"
mkdir -p "$keep"
work=$(mktemp -d)
client=$work/jack-output-compare-client
cc -O2 -Wall -o "$client" scripts/jack-output-compare.c -ljack -lm || exit 2
wakes_so=""
if [ "${HV_OUTPUT_WAKES:-}" = 1 ]; then
  wakes_so=$work/jack-cycle-times.so
  cc -O2 -Wall -shared -fPIC -o "$wakes_so" scripts/jack-cycle-times.c -ldl -ljack || exit 2
fi

jackd_pid="" hv_pid="" fs_pid="" client_pid="" resize_pid="" wm_pid="" busy_pids=()
stop_pid() { # PID: ends it, and kills it when it does not end within 5 s
  [ -n "$1" ] || return 0
  kill "$1" 2>/dev/null || return 0
  for _ in $(seq 50); do kill -0 "$1" 2>/dev/null || break; sleep 0.1; done
  kill -9 "$1" 2>/dev/null
  wait "$1" 2>/dev/null
}
stop_pass() {
  stop_pid "$resize_pid"; stop_pid "$client_pid"; stop_pid "$hv_pid"; stop_pid "$fs_pid"; stop_pid "$jackd_pid"
  resize_pid="" client_pid="" hv_pid="" fs_pid="" jackd_pid=""
  exec 5>&-
}
cleanup() {
  stop_pass
  local pid
  for pid in "${busy_pids[@]}"; do stop_pid "$pid"; done
  stop_pid "$wm_pid"
  stop_own_x
  rm -rf "$work"
}
# shellcheck source=../tests/support/own-x.sh
. tests/support/own-x.sh
trap cleanup EXIT
trap 'exit 130' INT TERM

start_own_x 1600x1200x24 "$work" >&2 || exit 2
openbox >"$keep/openbox.log" 2>&1 &
wm_pid=$!
export JACK_NO_START_SERVER=1

# Polls a command for up to SECONDS.
wait_for() { # SECONDS COMMAND...
  local tries=$(($1 * 10))
  shift
  for _ in $(seq "$tries"); do "$@" && return 0; sleep 0.1; done
  return 1
}
has_port() { jack_lsp 2>/dev/null | grep -qx "$1"; }
# The main window: titled Harmovia and at least 700 wide (a notice may have the same title).
main_window() {
  local w
  for w in $(xdotool search --onlyvisible --name '^Harmovia$' 2>/dev/null); do
    [ "$(xdotool getwindowgeometry --shell "$w" | sed -n 's/^WIDTH=//p')" -ge 700 ] && echo "$w" && return 0
  done
  return 1
}
load_of() { cut -d' ' -f1-3 /proc/loadavg; }
late_of() { grep -c "client = $1 was not finished" "$dir/jackd.log"; }
value() { sed -n "s/.* $1=\([^ ]*\).*/\1/p" <<<"$2"; } # KEY LINE: the value of " KEY=" in the line

# The keyboard panel's instrument popup (where it sits in the window as a first launch lays it
# out) opened by a click, its row chosen by keys.
choose_organ() {
  local w=$1 x y _ place settled
  # The window manager may still place the window after it is shown: its place once it has
  # stayed put for half a second.
  place=$(xdotool getwindowgeometry --shell "$w")
  for _ in $(seq 20); do
    sleep 0.5
    settled=$(xdotool getwindowgeometry --shell "$w")
    [ "$settled" = "$place" ] && break
    place=$settled
  done
  xdotool windowactivate --sync "$w" >/dev/null 2>&1
  # From the window's place as xdotool reports it (its --window offsets fall 20 pixels higher).
  x=$(xdotool getwindowgeometry --shell "$w" | sed -n 's/^X=//p')
  y=$(xdotool getwindowgeometry --shell "$w" | sed -n 's/^Y=//p')
  xdotool mousemove "$((x + 92))" "$((y + 332))" click 1
  sleep 0.5
  for _ in $(seq "$organ_row"); do xdotool key Down; done
  xdotool key Return
  sleep 0.3
}

# The window resized between two sizes until killed, each size waited for as the window system
# reports it (xdotool's own --sync took 66 ms a size, five times as long as this); the count in
# DIR/resizes. The smaller height is the window's least (609) and a little more.
resize_loop() { # WINDOW
  local n=0 size
  while :; do
    for size in 900x650 1400x900; do
      xdotool windowsize "$1" "${size%x*}" "${size#*x}" >/dev/null 2>&1
      for _ in $(seq 100); do
        [ "$(xdotool getwindowgeometry "$1" 2>/dev/null | sed -n 's/^ *Geometry: //p')" = "$size" ] && break
      done
      n=$((n + 1))
    done
    echo "$n" >"$dir/resizes"
  done
}

# With HV_OUTPUT_WAKES=1 both synthesisers are run with scripts/jack-cycle-times.c preloaded: how
# late each cycle's callback was entered, and how long it took, are written to DIR/cycles.
preload() { [ -n "${wakes_so:-}" ] && echo "LD_PRELOAD=$wakes_so HV_CYCLE_TIMES_FILE=$dir/cycles"; }
start_harmovia() {
  # shellcheck disable=SC2046 # preload's words are the environment's assignments
  env $(preload) HOME="$dir/home" XDG_CONFIG_HOME="$dir/home/.config" XDG_DATA_HOME="$dir/home/.local/share" \
    XDG_CACHE_HOME="$dir/home/.cache" XDG_RUNTIME_DIR="$dir/home/run" taskset -c "$cpus" "$app" >"$dir/harmovia.log" 2>&1 &
  hv_pid=$!
  if ! wait_for 60 has_port "Harmovia:left" || ! wait_for 20 has_port "Harmovia:HV In"; then
    echo "pass $number: Harmovia opened no JACK outputs or no HV In (its log: $dir/harmovia.log)" >&2
    return 1
  fi
}
start_fluidsynth() {
  # fluidsynth's shell reads a FIFO that stays open: without a shell it would end at once.
  mkfifo "$dir/fluidsynth.in"
  exec 5<>"$dir/fluidsynth.in"
  # shellcheck disable=SC2046
  env $(preload) taskset -c "$cpus" fluidsynth -a jack -m jack -j -r 48000 -g 0.2 -o midi.jack.id=HVPeer \
    -o audio.jack.id=HVPeer "$font" <&5 >"$dir/fluidsynth.log" 2>&1 &
  fs_pid=$!
  if ! wait_for 30 has_port "HVPeer:left"; then
    echo "pass $number: fluidsynth opened no JACK outputs (its log: $dir/fluidsynth.log)" >&2
    return 1
  fi
}

# One pass: prints a line for each synthesiser and appends its figures to the report.
run_pass() { # NUMBER MODE(idle|resize) [stop]
  local number=$1 mode=$2 stop=${3:-} w line
  dir=$keep/pass$number-$mode
  mkdir -p "$dir/home/run"
  chmod 700 "$dir/home/run"
  export JACK_DEFAULT_SERVER=hvoutput$$-$number-$mode
  taskset -c "$cpus" jackd -n "$JACK_DEFAULT_SERVER" -d dummy -r 48000 -p 128 >"$dir/jackd.log" 2>&1 &
  jackd_pid=$!
  wait_for 20 jack_lsp >/dev/null 2>&1 || { echo "pass $number: jackd did not start (its log: $dir/jackd.log)" >&2; return 1; }

  # Which synthesiser's client is opened first: a source wakes the clients it feeds in the order
  # they were opened. With HV_OUTPUT_ORDER=alternate, fluidsynth first in the even passes.
  if [ "${HV_OUTPUT_ORDER:-}" = alternate ] && [ $((number % 2)) = 0 ]; then
    start_fluidsynth || return 1
    start_harmovia || return 1
  else
    start_harmovia || return 1
    start_fluidsynth || return 1
  fi
  w=$(wait_for 30 main_window && main_window) || { echo "pass $number: Harmovia showed no window" >&2; return 1; }
  choose_organ "$w"
  [ -n "${HV_OUTPUT_SHOT:-}" ] && import -window root "$dir/organ.png"

  local peer_in
  peer_in=$(jack_lsp -t 2>/dev/null | paste - - | awk -F'\t' '$1 ~ /^HVPeer:/ && $3 ~ /midi/ { print $1; exit }')
  [ -n "$peer_in" ] || { echo "pass $number: fluidsynth has no MIDI input port" >&2; return 1; }

  HV_OUTPUT_KEEP=${HV_OUTPUT_RECORDINGS:+$dir/recording} taskset -c "$cpus" "$client" "$notes" "$apart_ms" "$hold_ms" "$program" ${stop:+"$fs_pid"} \
    >"$dir/client.out" 2>"$dir/client.err" &
  client_pid=$!
  wait_for 20 grep -q ready "$dir/client.out" || { echo "pass $number: the note source did not start: $(cat "$dir/client.err")" >&2; return 1; }
  # Harmovia may have connected the new source itself: an existing connection is fine.
  local pair from to
  for pair in "HVNotes:out|Harmovia:HV In" "HVNotes:out|$peer_in" "Harmovia:left|HVListen1:left" \
    "Harmovia:right|HVListen1:right" "HVPeer:left|HVListen2:left" "HVPeer:right|HVListen2:right"; do
    from=${pair%%|*} to=${pair#*|}
    jack_connect "$from" "$to" >/dev/null 2>&1
    jack_lsp -c "$from" 2>/dev/null | grep -qx "   $to" || { echo "pass $number: $from is not connected to $to" >&2; return 1; }
  done

  if [ "$mode" = resize ]; then
    resize_loop "$w" &
    resize_pid=$!
  fi
  wait "$client_pid"
  local status=$?
  client_pid=""
  stop_pid "$resize_pid"
  resize_pid=""
  local load late_hv late_fs
  load=$(load_of)
  late_hv=$(late_of Harmovia) late_fs=$(late_of HVPeer)
  # Both quit as a user quits them (what is preloaded reports at the exit): fluidsynth from its
  # shell, Harmovia by its File menu's Quit key.
  [ -n "$fs_pid" ] && { echo quit >&5; wait_for 5 eval '! kill -0 "$fs_pid" 2>/dev/null'; }
  xdotool windowactivate --sync "$w" key --clearmodifiers ctrl+q >/dev/null 2>&1
  wait_for 10 eval '! kill -0 "$hv_pid" 2>/dev/null'

  stop_pass
  [ "$status" = 0 ] || { echo "pass $number: the note source failed: $(cat "$dir/client.err")" >&2; return 1; }

  local label="pass $number, window idle"
  if [ "$mode" = resize ]; then
    local resizes
    resizes=$(cat "$dir/resizes" 2>/dev/null || echo 0)
    label="pass $number, window resized ($resizes times, $(awk -v n="$resizes" -v s=$((notes * apart_ms)) 'BEGIN { printf "%.0f", n * 1000 / s }') a second)"
  fi
  [ -n "$stop" ] && label="$label, faults in fluidsynth's output"
  local name who late own missed
  for name in HVListen1 HVListen2; do
    line=$(grep "^$name " "$dir/client.out")
    if [ "$name" = HVListen1 ]; then who=Harmovia late=$late_hv; else who=fluidsynth late=$late_fs; fi
    own=$(late_of "$name")
    missed=""
    [ "$(value no_onset "$line")" = 0 ] || missed="$missed, $(value no_onset "$line") notes with no onset"
    [ "$(value onset_unheard "$line")" = 0 ] || missed="$missed, $(value onset_unheard "$line") with their onset unrecorded"
    printf '%s, %s: silent %s, unrecorded %s (its recorder late %s) of %s periods; gaps %s, longest %s ms;' \
      "$label" "$who" "$(value silent "$line")" "$(value unheard "$line")" "$own" "$(value periods "$line")" \
      "$(value gaps "$line")" "$(value longest_ms "$line")"
    printf ' late per jackd %s; onset latency median %s ms, worst %s ms%s; load %s\n' "$late" \
      "$(value latency_median_ms "$line")" "$(value latency_worst_ms "$line")" "$missed" "$load"
    echo "$mode $who $(value silent "$line") $(value unheard "$line") $late" >>"$work/figures"
  done
  [ -f "$dir/cycles" ] && sed -n 's/^WOKEN \(Harmovia\|HVPeer\):/  woken, \1:/p' "$dir/cycles"
  line=$(grep "^alike " "$dir/client.out")
  if awk -v c="$(value correlation_median "$line")" 'BEGIN { exit !(c < 0.9) }'; then
    # Seen at 0.69 to 0.86 with the organ chosen on both (the window's picture showed it): their
    # chorus runs in a phase of its own in each synthesiser.
    echo "  pass $number: the two sounded less alike than one instrument (median correlation" \
      "$(value correlation_median "$line")): HV_OUTPUT_SHOT=1 keeps a picture of Harmovia's window after its choice" >&2
  fi
  return 0
}

echo "jack-output-compare: $(nproc) processors, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //')"
echo "  jackd -d dummy -r 48000 -p 128 (asynchronous, real-time); jackd, Harmovia, fluidsynth, the note source"
echo "  and recorders pinned to processors $cpus (taskset)$([ "$busy" = 1 ] && echo ", one busy loop on each of them")"
echo "  $notes notes $apart_ms ms apart, held $hold_ms ms, Draw Organ on both; soundfont $font; load $(load_of)"
if [ "$busy" = 1 ]; then
  for range in ${cpus//,/ }; do
    for cpu in $(seq "${range%-*}" "${range#*-}"); do
      taskset -c "$cpu" bash -c 'while :; do :; done' &
      busy_pids+=($!)
    done
  done
  sleep 5 # the load average follows
fi

failed=0
if [ "$check" = 1 ]; then
  run_pass 1 idle stop || exit 1
  stop_pass
  read -r _ _ silent unheard late < <(grep " fluidsynth " "$work/figures")
  # Ten faults of each kind, 50 ms each, are 187 periods: at least half of them must show, the
  # stops as periods unrecorded or late, the cuts as exact silence.
  if [ "$silent" -ge 90 ] && [ $((unheard + late)) -ge 90 ]; then
    echo "check: the faults were counted: $silent periods silent (inputs cut), $unheard unrecorded and $late late per jackd (fluidsynth stopped)"
  else
    echo "check FAILED: 10 cuts and 10 stops of 50 ms showed only $silent silent, $unheard unrecorded, $late late" >&2
    failed=1
  fi
else
  for number in $(seq "$passes"); do
    for mode in idle resize; do
      run_pass "$number" "$mode" || failed=1
      stop_pass # what a failed pass left running
    done
  done
  # The periods in which a synthesiser delivered nothing, exact silence or late per jackd's log
  # (its recorder's missed periods mostly follow the late ones).
  echo "== $passes passes, summed: periods silent + cycles late per jackd (periods unrecorded)"
  for mode in idle resize; do
    awk -v mode="$mode" '$1 == mode { silent[$2] += $3; unheard[$2] += $4; late[$2] += $5 }
      END { if (length(silent)) printf "  %s: Harmovia %d + %d = %d (%d), fluidsynth %d + %d = %d (%d)\n",
              mode == "idle" ? "window idle" : "window resized",
              silent["Harmovia"], late["Harmovia"], silent["Harmovia"] + late["Harmovia"], unheard["Harmovia"],
              silent["fluidsynth"], late["fluidsynth"], silent["fluidsynth"] + late["fluidsynth"], unheard["fluidsynth"] }' \
      "$work/figures"
  done
fi
echo "(logs: $keep)"
exit "$failed"
