#!/usr/bin/env bash
# Playing through the desktop's sound server, side by side with VMPK (its FluidSynth output on
# the same server), in one run: a virtual X server and a sound server of the script's own
# (PulseAudio, then PipeWire with pipewire-pulse, as tests/sound starts them: a null sink "hvnull"
# whose monitor is recorded).
# - Key to sound: PRESSES presses (XTEST, from the probe) on a white key of each program's keyboard, APART
#   seconds apart (Harmovia's stream is corked after three silent seconds: a press may wake it),
#   then 1 s apart (a stream that plays on), the press against the note's onset in the recording of the sink (scripts/key-to-sound-probe.py);
#   median, p90 and range. On the machine as it is and with one busy loop a core.
# - Key to sound while something else plays (parts "metronome" and "favourite", not run unless
#   asked for): the same presses while Harmovia's metronome or a favourite plays (see key_to_sound),
#   the note taken by its fundamental.
# - Dry spells: DRY_SECONDS with Harmovia's metronome at 120 bpm, the times its stream ran dry
#   (libpulse's underflow, logged by the program), against `paplay --latency-msec=46` playing a
#   tone for as long (its own "Stream underrun." lines); idle and with one busy loop a core. The
#   metronome's spell is recorded from the sink and its clicks counted and timed
#   (scripts/metronome-clicks.py: one a beat, spacing, holes inside a click), beside paplay
#   playing a click track of the same tempo recorded the same way.
# - Idle: each program left IDLE_SECONDS after 5 s of silence: its CPU and the server's from
#   /proc, and the context switches of the program's sound thread (libpulse's "threaded-ml", or
#   the PipeWire node's "harmovia-pw" and "data-loop" threads,
#   for Harmovia, FluidSynth's PulseAudio thread for VMPK: its wake-ups).
# - A peer at the same latency (HV_COMPARE_PEER="TLENGTH REQUEST", in frames, e.g. "512 128"):
#   during each key pass, pacat plays a steady tone with that buffer (the server adjusting its
#   latency, as Harmovia's stream; several, "512 128;1024 128") each to a null sink of its own on the same server, at real-time
#   priority from RealtimeKit where granted; its holes are counted by the probe's own detector.
# Load averages are printed beside each figure. Installs what it needs itself (vmpk, fluidsynth,
# Xvfb, xdotool, PulseAudio, PipeWire; builds the Release executable); not part of CI.
# Usage: scripts/compare-server-sound.sh [PRESSES=20] [APART=3.5] [DRY_SECONDS=60] [IDLE_SECONDS=60] [SERVERS="pulse pipewire"]
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
presses=${1:-20}
apart=${2:-3.5}
dry=${3:-60}
idle=${4:-60}
servers=${5:-pulse pipewire}
# Parts of the run, for a shorter one: HV_COMPARE_PARTS (keys dry idle, and metronome favourite:
# key to sound while they play), HV_COMPARE_LOADS (idle busy), HV_COMPARE_PROGRAMS (harmovia vmpk;
# harmoviaNAME: a variant, see launch). HV_COMPARE_KEEP=DIR keeps each pass's recording there (see
# the probe's --replay).
parts=${HV_COMPARE_PARTS:-keys dry idle}
loads=${HV_COMPARE_LOADS:-idle busy}
programs=${HV_COMPARE_PROGRAMS:-harmovia vmpk}
has() { [[ " $parts " == *" $1 "* ]]; }

need=()
for p in vmpk fluidsynth fluid-soundfont-gm xvfb xdotool pulseaudio pulseaudio-utils pipewire pipewire-pulse \
  wireplumber dbus sox; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || need+=("$p")
done
if [ ${#need[@]} -gt 0 ]; then
  sudo_cmd=(); [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q "${need[@]}"
fi
[ "${HV_COMPARE_NO_BUILD:-}" = 1 ] || bash scripts/build.sh --release >/dev/null
app=${HV_COMPARE_APP:-build-release/tests/harmovia_offline}
[ -x "$app" ] || { echo "compare-server-sound: $app was not built" >&2; exit 1; }
app=$(cd "$(dirname "$app")" && pwd)/$(basename "$app")
probe=$root/scripts/key-to-sound-probe.py
# Every press, dry run and figure of the run, kept after it.
details=${HV_COMPARE_DETAILS:-$root/build-release/compare-server-sound.log}
mkdir -p "$(dirname "$details")"
: > "$details"

# shellcheck source=side-by-side.sh
. scripts/side-by-side.sh
work=$(mktemp -d)
xvfb_pid=""; busy_pids=(); program_pid=""; server=""; server_dir=""; peer_pids=(); peer_recs=(); peer_started=()
stop_program() {
  [ -n "$program_pid" ] || return 0
  kill "$program_pid" 2>/dev/null || true
  wait "$program_pid" 2>/dev/null || true
  program_pid=""
}
stop_server() {
  [ -n "$server" ] && bash "$root/tests/sound/$server-server.sh" stop "$server_dir" >/dev/null 2>&1 || true
  server=""
}
cleanup() {
  [ ${#busy_pids[@]} -gt 0 ] && unbusy
  peer_stop >/dev/null
  stop_program
  # The programs' own logs of the last launch, beside the details (an abort's message is there).
  cp "$work"/*.log "$(dirname "$details")/" 2>/dev/null || true
  stop_server
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

own_x_display "$work"
export JACK_NO_START_SERVER=1
export XDG_RUNTIME_DIR="$work/run"; mkdir -p -m 0700 "$XDG_RUNTIME_DIR"

hv_home="$work/harmovia"; vmpk_home="$work/vmpk"
mkdir -p "$hv_home" "$vmpk_home/.config/vmpk.sourceforge.net"
vmpk_settings "$vmpk_home" pulseaudio /usr/share/sounds/sf2/FluidR3_GM.sf2
hv_title=Harmovia; vmpk_title="Virtual MIDI Piano Keyboard"
hv_key=300,-60; vmpk_key=300,-30
# The notes those keys play (MIDI numbers: A2 and B3, read off recordings), for telling them from
# other sound by their band.
hv_note=${HV_COMPARE_HV_NOTE:-45}; vmpk_note=${HV_COMPARE_VMPK_NOTE:-59}
# What plays beside the presses in the parts "metronome" and "favourite": the favourite a steady
# tone well above the notes' bands, 10 s of whole periods (looped without a seam) in Harmovia's
# favourites folder; for VMPK the same tone for as long as the passes, and a click of 10 ms every
# 0.5 s (120 bpm). Moderate levels, as music played along with.
favourite_hz=2000
favourite_s=$(awk -v n="$presses" -v a="$apart" 'BEGIN { printf "%d", 2 * n * (a + 2) + 60 }')
mkdir -p "$hv_home/Documents/Harmovia Favorites"
sox -n -r 48000 -c 2 "$hv_home/Documents/Harmovia Favorites/tone.wav" synth 10 sine "$favourite_hz" vol 0.1 2>/dev/null
sox "$hv_home/Documents/Harmovia Favorites/tone.wav" "$work/favourite-long.wav" \
  repeat "$((favourite_s / 10))" 2>/dev/null
sox -n -r 48000 -c 2 "$work/click.wav" synth 0.01 whitenoise vol 0.3 fade 0 0.01 0.008 pad 0 0.49 2>/dev/null
sox "$work/click.wav" "$work/metronome-long.wav" repeat "$((favourite_s * 2))" 2>/dev/null

# Starts a program on the script's server and waits for its window and its stream.
launch() { # name
  local name=$1 home title
  if [[ $name == harmovia* ]]; then
    home=$hv_home; title=$hv_title
    # A variant, harmoviaNAME in HV_COMPARE_PROGRAMS, runs with HV_COMPARE_ENV_harmoviaNAME's
    # assignments, in the same run as the others.
    local variant="HV_COMPARE_ENV_$name" assignments=()
    read -ra assignments <<<"${!variant:-}"
    env "${assignments[@]}" HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" \
      QT_LOGGING_RULES="harmovia.sound.stream.debug=true" QT_MESSAGE_PATTERN="%{time process} %{message}" \
        "$app" >"$work/$name.log" 2>&1 &
  else
    home=$vmpk_home; title=$vmpk_title
    HOME="$home" XDG_CONFIG_HOME="$home/.config" vmpk >"$work/vmpk.log" 2>&1 &
  fi
  program_pid=$!
  window=""
  for _ in $(seq 150); do
    window=$(xdotool search --onlyvisible --name "^$title\$" 2>/dev/null | head -1 || true)
    [ -n "$window" ] && break
    sleep 0.2
  done
  [ -n "$window" ] || { echo "compare-server-sound: $name showed no window" >&2; return 1; }
  for _ in $(seq 150); do
    pactl list sink-inputs 2>/dev/null | grep -q "application.process.id = \"$program_pid\"" && break
    sleep 0.2
  done
  sleep 2
}

# The peers' tones (HV_COMPARE_PEER) while a pass runs, each on a sink of its own, recorded from its
# monitor.
peer_start() {
  [ -n "${HV_COMPARE_PEER:-}" ] || return 0
  local frames request i=0 pid peers
  IFS=';' read -ra peers <<<"$HV_COMPARE_PEER"
  peer_pids=(); peer_recs=(); peer_sizes=(); peer_rts=()
  for size in "${peers[@]}"; do
    read -r frames request <<<"$size"
    i=$((i + 1))
    pactl list short sinks | grep -q "hvpeer$i" \
      || pactl load-module module-null-sink sink_name="hvpeer$i" rate=48000 channels=2 >/dev/null
    peer_started[$i]=$(python3 -c 'import time; print(time.monotonic())')
    parec -d "hvpeer$i.monitor" --format=float32le --rate=48000 --channels=1 --raw --latency-msec=10 \
      >"$work/peer$i.raw" &
    peer_recs+=($!)
    # prlimit execs pacat: the pipeline's last PID is pacat's, its only thread the one to raise.
    sox -n -t raw -r 44100 -c 2 -e floating-point -b 32 - synth 3600 sine 440 vol 0.2 2>/dev/null \
      | prlimit --rttime=200000 pacat -d "hvpeer$i" --raw --format=float32le --rate=44100 --channels=2 \
        --latency=$((frames * 8)) --process-time=$((request * 8)) 2>"$work/peer$i.log" &
    pid=$!
    peer_pids+=("$pid"); peer_sizes+=("$frames/$request")
    sleep 0.3
    if busctl call --system org.freedesktop.RealtimeKit1 /org/freedesktop/RealtimeKit1 \
      org.freedesktop.RealtimeKit1 MakeThreadRealtimeWithPID ttu "$pid" "$pid" 20 2>/dev/null; then
      peer_rts+=("RealtimeKit's")
    else
      peer_rts+=(normal)
    fi
  done
}
# Prints each peer's holes in the pass just ended, one line each.
peer_stop() {
  local i
  for i in "${!peer_pids[@]}"; do
    kill "${peer_pids[$i]}" 2>/dev/null || true; wait "${peer_pids[$i]}" 2>/dev/null || true
    kill "${peer_recs[$i]}" 2>/dev/null || true; wait "${peer_recs[$i]}" 2>/dev/null || true
    python3 "$probe" --holes "$work/peer$((i + 1)).raw" "${peer_started[$((i + 1))]}" >"$work/peer.holes"
    cat "$work/peer.holes" >>"$details"
    echo "pacat at ${peer_sizes[$i]} frames, ${peer_rts[$i]} priority: $(tail -1 "$work/peer.holes")"
    rm -f "$work/peer$((i + 1)).raw"
  done
  peer_pids=(); peer_recs=()
}

# Key to sound of one program, presses APART seconds apart (a stream left to cork between them)
# and 1 s apart (a stream that plays on): its probe's last line, with the load average; every
# press in the details. With "metronome" or "favourite", that plays throughout: Harmovia's own
# (the practice window's metronome at 120 bpm, the favourite looped), for VMPK, which has neither,
# a click track of the same tempo or the same file through paplay on the same server, so that the
# server is as busy; the note is then told from them by its band (the probe's --note).
key_to_sound() { # name label [metronome|favourite]
  local name=$1 label=$2 with=${3:-} key=$hv_key note=$hv_note spacing result dry0 dry1 practice paplay_pid=""
  local probe_args=() pass lines0
  [ "$name" = vmpk ] && key=$vmpk_key note=$vmpk_note
  [ -n "$with" ] && probe_args+=(--note="$note")
  [ "$with" = favourite ] && probe_args+=(--watch="$favourite_hz")
  launch "$name"
  # The first pass's account starts before what plays beside it (the buffer it takes then).
  lines0=$(wc -l <"$work/$name.log")
  if [ -n "$with" ] && [[ $name == harmovia* ]]; then
    "start_$with"
  elif [ -n "$with" ]; then
    paplay "$work/$with-long.wav" &
    paplay_pid=$!
  fi
  for spacing in "$apart" 1; do
    dry0=$(grep -c "ran dry" "$work/$name.log" || true)
    [ "$spacing" = "$apart" ] || lines0=$(wc -l <"$work/$name.log")
    pass="$server-$label-$name${with:+-$with}-$spacing"
    peer_start
    result=$(HV_PROBE_KEEP=${HV_COMPARE_KEEP:+$HV_COMPARE_KEEP/$pass.raw} \
      python3 "$probe" "${probe_args[@]}" "$window" "$key" "$presses" "$spacing" | tee -a "$details" | tail -1) || true
    dry1=$(grep -c "ran dry" "$work/$name.log" || true)
    [[ $name == harmovia* ]] && result="$result, stream ran dry $((dry1 - dry0)) times"
    echo "$server, $label, $name${with:+, with the $with}, presses $spacing s apart: $result (load $(load_of))" \
      | tee -a "$work/report" "$details"
    if [ -n "${HV_COMPARE_PEER:-}" ]; then
      peer_stop >"$work/peer.result"
      sed "s/^/  beside it, /; s/\$/ (load $(load_of))/" "$work/peer.result" | tee -a "$work/report"
    fi
    # The stream's own account of the pass (each wake, cork, dry run and buffer), timed.
    [[ $name == harmovia* ]] && tail -n +"$((lines0 + 1))" "$work/$name.log" \
      | grep -E "ran dry|woken|corked|buffer|kept up" | sed "s/^/  /" >>"$details" || true
  done
  if [ -n "$paplay_pid" ]; then
    kill "$paplay_pid" 2>/dev/null || true
    wait "$paplay_pid" 2>/dev/null || true
  fi
  if [[ $name == harmovia* ]]; then
    # The stream's own timing of every request since the launch, logged as it corks after the last
    # press, and how its thread is scheduled.
    local logged
    logged=$(grep -c "requests answered" "$work/$name.log" || true)
    for _ in $(seq 50); do
      [ "$(grep -c "requests answered" "$work/$name.log" || true)" -gt "$logged" ] && break
      sleep 0.2
    done
    echo "  $server, $label, Harmovia's stream: $(grep -o "stream thread at .*" "$work/$name.log" | tail -1);" \
      "$(grep -o "[0-9]* requests answered.*" "$work/$name.log" | tail -1) (load $(load_of))" | tee -a "$work/report" "$details"
  fi
  stop_program
}

# CPU of a process and its threads, in clock ticks (utime + stime).
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
# Context switches of the threads of pid whose name matches.
thread_switches() { # pid name-pattern
  local total=0 t n
  for t in /proc/"$1"/task/*; do
    n=$(cat "$t/comm" 2>/dev/null || true)
    if echo "$n" | grep -Eq "$2"; then
      total=$((total + $(awk '/ctxt_switches/ { s += $2 } END { print s + 0 }' "$t/status")))
    fi
  done
  echo "$total"
}
server_pids() {
  if [ "$server" = pulse ]; then pgrep -f "socket=$server_dir/native" || true
  else for n in pipewire pipewire-pulse wireplumber; do cat "$server_dir/$n.pid" 2>/dev/null || true; done; fi
}
idle_costs() { # name
  local name=$1 hz pattern
  hz=$(getconf CLK_TCK)
  launch "$name"
  sleep 5
  # libpulse's thread, or where the synthesiser is a PipeWire node of its own, its loop's thread
  # and libpipewire's data thread, which renders in the graph's cycle.
  pattern='threaded-ml|harmovia-pw|data-loop'; [ "$name" = vmpk ] && pattern='pulse|fluid|threaded-ml'
  local cpu0 sw0 srv0=0 p
  cpu0=$(cpu_ticks "$program_pid"); sw0=$(thread_switches "$program_pid" "$pattern")
  for p in $(server_pids); do srv0=$((srv0 + $(cpu_ticks "$p"))); done
  sleep "$idle"
  local cpu1 sw1 srv1=0
  cpu1=$(cpu_ticks "$program_pid"); sw1=$(thread_switches "$program_pid" "$pattern")
  for p in $(server_pids); do srv1=$((srv1 + $(cpu_ticks "$p"))); done
  local corked
  corked=$(pactl list sink-inputs 2>/dev/null | grep -c "Corked: yes" || true)
  echo "$server, idle ${idle} s after 5 s of silence, $name: CPU $(((cpu1 - cpu0) * 1000 / hz)) ms, server CPU $(((srv1 - srv0) * 1000 / hz)) ms, sound thread's context switches $((sw1 - sw0)) ($((  (sw1 - sw0) / idle )) a second), corked streams $corked (load $(load_of))" | tee -a "$work/report"
  stop_program
}

# Opens Harmovia's practice window (F10 opens the first menu; Tools is the third, Practice its
# first item), its id in practice; moved to the screen's right, off the keyboard pressed.
open_practice() {
  xdotool mousemove --window "$window" 200 10 click 1
  sleep 0.3
  xdotool key F10 Right Right Return
  practice=""
  for _ in $(seq 50); do
    practice=$(xdotool search --onlyvisible --name "^Practice\$" 2>/dev/null | head -1 || true)
    [ -n "$practice" ] && break
    sleep 0.2
  done
  [ -n "$practice" ] || { echo "compare-server-sound: no practice window" >&2; return 1; }
  xdotool windowmove "$practice" 1250 0
}

# The practice window's metronome at 120 bpm: 120 in its tempo field and its Start button (where
# they sit in its 310 x 374 window).
start_metronome() {
  open_practice || return 0
  xdotool mousemove --window "$practice" 105 52 click --repeat 3 1
  xdotool key ctrl+a
  xdotool type 120
  xdotool key Tab
  sleep 0.2
  xdotool mousemove --window "$practice" 225 52 click 1
}

# The favourite the window opens with (the first in its folder, made at the start), looped and
# played: its Loop box and its Play button.
start_favourite() {
  open_practice || return 0
  sleep 1 # the file is decoded
  xdotool mousemove --window "$practice" 200 332 click 1
  xdotool mousemove --window "$practice" 225 226 click 1
}

# Harmovia's metronome at 120 bpm through the practice window, against paplay's tone.
dry_spells() { # label
  local label=$1 practice
  launch harmovia
  start_metronome
  local before after
  before=$(grep -c "ran dry" "$work/harmovia.log" || true)
  record_clicks "$work/metronome.raw" sleep "$dry"
  after=$(grep -c "ran dry" "$work/harmovia.log" || true)
  echo "$server, $label, Harmovia's metronome ${dry} s: ran dry $((after - before)) times (load $(load_of))" | tee -a "$work/report" "$details"
  clicks_heard "$work/metronome.raw" "Harmovia's metronome"
  # When each dry run came (seconds since the program started), beside its stream's wakes, corks
  # and changes of buffer.
  grep -E "ran dry|woken|corked|buffer" "$work/harmovia.log" | sed "s/^/  /" >> "$details" || true
  stop_program
  sox -n -r 48000 -c 2 "$work/tone.wav" synth "$dry" sine 440 vol 0.2 2>/dev/null
  local underruns
  underruns=$(paplay -v --latency-msec=46 "$work/tone.wav" 2>&1 | grep -c "underrun" || true)
  echo "$server, $label, paplay --latency-msec=46 ${dry} s: ran dry $underruns times (load $(load_of))" | tee -a "$work/report"
  sox "$work/metronome-long.wav" "$work/clicks.wav" trim 0 "$dry" 2>/dev/null
  record_clicks "$work/peer-clicks.raw" paplay --latency-msec=46 "$work/clicks.wav"
  clicks_heard "$work/peer-clicks.raw" "paplay --latency-msec=46, a click track at 120 bpm"
}

# The sink's monitor recorded while a command runs (the metronome's spell, a peer's clicks). As the
# key passes' recorder, at 10 ms: under PipeWire it holds the graph at a 256-frame cycle meanwhile.
record_clicks() { # FILE COMMAND...
  local file=$1 recorder
  shift
  parec -d hvnull.monitor --format=float32le --rate=48000 --channels=1 --raw --latency-msec=10 >"$file" &
  recorder=$!
  "$@" || true
  kill "$recorder" 2>/dev/null || true
  wait "$recorder" 2>/dev/null || true
}

# Every beat heard once, on time and whole (scripts/metronome-clicks.py), the first second left
# out: the recorder starts while a click may already ring.
clicks_heard() { # FILE WHO
  local heard
  heard=$( (python3 "$root/scripts/metronome-clicks.py" "$1" 120 1 || true) | tee -a "$details" | tail -1)
  [ -z "${HV_COMPARE_KEEP:-}" ] || cp "$1" "$HV_COMPARE_KEEP/$server-$label-$(basename "$1")"
  echo "$server, $label, $2, as recorded: $heard (load $(load_of))" | tee -a "$work/report"
}

for server in $servers; do
  server_dir="$work/$server"
  if ! bash "$root/tests/sound/$server-server.sh" start "$server_dir" >/dev/null 2>&1; then
    echo "compare-server-sound: the $server server did not start" >&2
    server=""
    continue
  fi
  export PULSE_SERVER="unix:$server_dir/native"
  export PIPEWIRE_RUNTIME_DIR="$server_dir"
  for label in $loads; do
    [ "$label" = busy ] && busy
    for name in $programs; do
      has keys && key_to_sound "$name" "$label"
      has metronome && key_to_sound "$name" "$label" metronome
      has favourite && key_to_sound "$name" "$label" favourite
    done
    has dry && dry_spells "$label"
    [ "$label" = busy ] && unbusy
  done
  for name in $programs; do
    has idle && idle_costs "$name"
  done
  stop_server
done
echo
echo "== compare-server-sound: presses $presses, $apart s apart; dry spells $dry s; idle $idle s"
cat "$work/report"
echo "(every press in $details)"
echo "goals: key to sound median <= 30 ms idle, <= 40 ms busy; dry runs not above paplay's;"
echo "       idle CPU and server CPU at most VMPK's; no context switches of Harmovia's sound thread while silent"
