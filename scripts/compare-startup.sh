#!/usr/bin/env bash
# Start-up, idle CPU, heap and quit of the real executable side by side with VMPK playing through
# its FluidSynth output (the nearest peer) and with bare `fluidsynth -a jack -m jack` (the floor of
# being able to sound: the same library, the same soundfont, nothing else), in one run: a virtual X server and a JACK dummy server
# (128 frames, 48 kHz) of the script's own, rounds interleaved, medians reported. Each launch is
# timed to its main window being mapped (MapNotify of the window of that title, by
# startup_probe: VMPK's splash screen does not count) and to being able to sound (its JACK
# outputs exist and a press on its keyboard is heard in them); then the program is left to
# settle, its CPU over an idle stretch and its own heap are read from /proc, and its window is
# asked to close (the quit, to the process gone). Being able to sound is timed with FluidR3 and
# with TimGM6mb, each on the machine as it is and again with one busy loop a core (started and
# stopped by the script); the quit also right after the window is mapped, while the soundfont
# still loads. A last pass without any sound server times the main window alone. Bare fluidsynth
# has no window: it is timed from its exec to its JACK outputs and MIDI input there and a note sent
# to that input heard in its outputs (startup_probe --sound midi), with its idle CPU and heap.
# What a page fault costs is a figure of the machine that moves these times (a loader takes one a
# 4 KB page of the soundfont): scripts/fault-cost.c measures it before every round, beside the
# load, and the read of the pass's soundfont into fresh memory once a pass; both are printed with
# every figure.
# Harmovia plays Debian's default soundfont, default-GM.sf2: each pass shows it the font of the
# pass in a mount namespace of its own (root, or sudo), so the machine's choice stays as it is.
# Installs what it needs itself (vmpk, fluidsynth, both soundfonts, Xvfb, JACK; builds the Release
# executable); not part of CI.
# A figure taken while other work loads the machine is not a ratio of the two programs: the load
# average (1 minute) is read before every round and printed with each pass, and a pass whose load
# rose above a bound is refused: its figures are not printed and the script ends with status 3.
# The bound is MAX_LOAD (1.0) on the passes of the machine as it is; the busy passes' own loops add
# one a processor, so theirs is that plus MAX_LOAD.
# Usage: scripts/compare-startup.sh [--max-load L] [--report-loaded] [ROUNDS=7] [IDLE_SECONDS=10]
# (HV_COMPARE_APP: another build of the executable to time, with HV_COMPARE_NO_BUILD=1;
# HV_COMPARE_PASSES: some of "fluidr3 timgm quick-quit busy silent", all when unset;
# HV_COMPARE_LOAD_WAIT: seconds to wait before a round for the load to fall to the bound, 120;
# HV_COMPARE_DETAILS: a file to keep every round's figures in, with its load and fault cost)
#   --max-load L       the bound (also HV_COMPARE_MAX_LOAD)
#   --report-loaded    print a loaded pass's figures anyway, marked "loaded"
set -euo pipefail
cd "$(dirname "$0")/.."
max_load=${HV_COMPARE_MAX_LOAD:-1.0}
report_loaded=0
args=()
while [ $# -gt 0 ]; do
  case "$1" in
  --max-load) max_load=$2; shift 2 ;;
  --report-loaded) report_loaded=1; shift ;;
  -*) echo "usage: scripts/compare-startup.sh [--max-load L] [--report-loaded] [ROUNDS] [IDLE_SECONDS]" >&2; exit 2 ;;
  *) args+=("$1"); shift ;;
  esac
done
rounds=${args[0]:-7}
idle=${args[1]:-10}
passes=" ${HV_COMPARE_PASSES:-fluidr3 timgm quick-quit busy silent} "
load_wait=${HV_COMPARE_LOAD_WAIT:-120}
wanted() { [[ "$passes" == *" $1 "* ]]; }

need=()
for p in vmpk fluidsynth fluid-soundfont-gm timgm6mb-soundfont xvfb jackd2; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || need+=("$p")
done
if [ ${#need[@]} -gt 0 ]; then
  sudo_cmd=(); [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q "${need[@]}"
fi
fluidr3=/usr/share/sounds/sf2/FluidR3_GM.sf2; timgm=/usr/share/sounds/sf2/TimGM6mb.sf2
default_gm=/usr/share/sounds/sf2/default-GM.sf2
[ "${HV_COMPARE_NO_BUILD:-}" = 1 ] || bash scripts/build.sh --release >/dev/null
probe=build-release/tests/support/startup_probe
# The offline build: the same program with its launch-time update check on a closed loopback port,
# so that the rounds send nothing off the machine.
app=${HV_COMPARE_APP:-build-release/tests/harmovia_offline}
[ -x "$probe" ] && [ -x "$app" ] || { echo "compare-startup: $probe or $app was not built" >&2; exit 1; }

work=$(mktemp -d)
fault_cost=$work/fault-cost
cc -O2 -o "$fault_cost" scripts/fault-cost.c
xvfb_pid=""; jack_pid=""; busy_pids=()
cleanup() {
  [ ${#busy_pids[@]} -gt 0 ] && kill "${busy_pids[@]}" 2>/dev/null || true
  [ -n "$jack_pid" ] && kill "$jack_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# shellcheck source=side-by-side.sh
. scripts/side-by-side.sh
# The script's own X display and JACK server, stopped by their own PIDs.
own_x_display "$work"
export JACK_DEFAULT_SERVER="hvcompare_$$"
export JACK_NO_START_SERVER=1
jackd --no-realtime -n "$JACK_DEFAULT_SERVER" -d dummy -r 48000 -p 128 >/dev/null 2>&1 &
jack_pid=$!
jack_wait -s "$JACK_DEFAULT_SERVER" -w -t 10 >/dev/null 2>&1 || { echo "compare-startup: the JACK server did not start" >&2; exit 1; }

# Each program in a home of its own; both homes already hold their settings from a first launch.
export XDG_RUNTIME_DIR="$work/run"; mkdir -p -m 0700 "$XDG_RUNTIME_DIR"
hv_home="$work/harmovia"; vmpk_home="$work/vmpk"; fs_home="$work/fluidsynth"
mkdir -p "$hv_home" "$vmpk_home/.config/vmpk.sourceforge.net" "$fs_home"
# Bare fluidsynth as VMPK sets its output: JACK at 48 kHz, MIDI from JACK. Its shell on a TCP port
# of its own keeps it running without a terminal.
fs_port=$((20000 + $$ % 20000))
fluidsynth_with() { # soundfont
  fs_cmd=(fluidsynth -a jack -m jack -r 48000 -i -s -o "shell.port=$fs_port" "$1")
}
vmpk_font() { # soundfont
  vmpk_settings "$vmpk_home" jack "$1" PeriodSize=128 Periods=2 SampleRate=48000
}
# Harmovia with the soundfont given in place of default-GM.sf2, in a mount namespace of its own
# (run as the calling user again when that is not root).
as_root=(); as_user=()
if [ "$(id -u)" -ne 0 ]; then
  as_root=(sudo -E); as_user=(setpriv --reuid="$(id -u)" --regid="$(id -g)" --init-groups --)
fi
hv_font=$fluidr3
with_font() { # command...
  "${as_root[@]}" unshare -m sh -c 'mount --bind "$0" "$1" && shift && exec "$@"' \
    "$hv_font" "$default_gm" "${as_user[@]}" "$@"
}
vmpk_font "$fluidr3"
HOME="$hv_home" with_font "$probe" "$app" >/dev/null || true
HOME="$vmpk_home" "$probe" vmpk >/dev/null || true

hv_title=Harmovia; vmpk_title="Virtual MIDI Piano Keyboard"
# Where a press lands on a white key of each program's keyboard (from the window's left, and
# negative: from its bottom).
hv_key=300,-60; vmpk_key=300,-30
run() { # results name home title probe-options... -- command...
  local results=$1 name=$2 home=$3 title=$4; shift 4
  local wrap=(); [ "$name" = harmovia ] && wrap=(with_font)
  HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" \
    "${wrap[@]}" "$probe" --title "$title" "$@" 2>/dev/null | sed "s/^/$name /" >> "$results" \
    || echo "compare-startup: $name showed no window in round $r" >&2
}
# Each pass keeps, beside its results, its label, its bound, the load and the fault cost before
# each of its rounds, and the read of its soundfont into fresh memory.
extra_load=0
begin_pass() { # results label [soundfont]
  echo "$2" > "$1.label"
  awk -v m="$max_load" -v e="$extra_load" 'BEGIN { print m + e }' > "$1.bound"
  : > "$1.loads"; : > "$1.faults"; : > "$1.huge"
  "$fault_cost" 64 "${3:-$fluidr3}" > "$1.read"
}
# The load before a round, once it has fallen to the pass's bound (the busy passes' loops leave
# the one-minute average high for a while after they end), or after 120 s of waiting for it.
round_load() {
  local bound; bound=$(cat "$1.bound")
  for _ in $(seq "$load_wait"); do
    awk -v l="$(cut -d' ' -f1 /proc/loadavg)" -v b="$bound" 'BEGIN { exit !(l <= b) }' && break
    sleep 1
  done
  cut -d' ' -f1 /proc/loadavg >> "$1.loads"
  "$fault_cost" 64 > "$1.cost"
  sed -n 's/^fault_us=\([^ ]*\).*/\1/p' "$1.cost" >> "$1.faults"
  sed -n 's/.*huge_fault_us=\([^ ]*\).*/\1/p' "$1.cost" >> "$1.huge"
}
# The machine's count of 2 MB pages given and refused at a fault (Harmovia asks for them for the
# samples; nothing else here does), for the pages of one launch.
thp_faults() { awk '$1 == "thp_fault_alloc" { a = $2 } $1 == "thp_fault_fallback" { f = $2 } END { print a, f }' /proc/vmstat; }
pass() { # results font label probe-options...
  local results=$1; hv_font=$2; local label=$3; shift 3
  vmpk_font "$hv_font"; fluidsynth_with "$hv_font"
  begin_pass "$results" "$label" "$hv_font"
  for r in $(seq "$rounds"); do
    echo "round $r of $rounds: $label" >&2
    round_load "$results"
    local before; before=$(thp_faults)
    run "$results" harmovia "$hv_home" "$hv_title" "$@" --sound "$hv_key" "$app"
    echo "$before $(thp_faults)" | awk '{ print "harmovia_huge given=" $3 - $1 " refused=" $4 - $2 }' >> "$results.thp"
    run "$results" vmpk "$vmpk_home" "$vmpk_title" "$@" --sound "$vmpk_key" vmpk
    run "$results" fluidsynth "$fs_home" "" "$@" --sound midi "${fs_cmd[@]}"
  done
}
! wanted fluidr3 || pass "$work/idle-fluidr3" "$fluidr3" "FluidR3, machine as it is" --settle 2 --idle "$idle"
! wanted timgm || pass "$work/idle-timgm" "$timgm" "TimGM6mb, machine as it is"
# The quit right after the window is mapped (a millisecond after: a close request sent with the
# MapNotify itself is lost), while the soundfont still loads.
if wanted quick-quit; then
  hv_font=$fluidr3; vmpk_font "$fluidr3"
  begin_pass "$work/quick-quit" "quit right after launch"
  for r in $(seq "$rounds"); do
    echo "round $r of $rounds: quit right after launch" >&2
    round_load "$work/quick-quit"
    run "$work/quick-quit" harmovia "$hv_home" "$hv_title" --settle 0 --idle 0.001 "$app"
    run "$work/quick-quit" vmpk "$vmpk_home" "$vmpk_title" --settle 0 --idle 0.001 vmpk
  done
fi
if wanted busy; then
  busy
  pass "$work/busy-fluidr3" "$fluidr3" "FluidR3, one busy loop a core"
  pass "$work/busy-timgm" "$timgm" "TimGM6mb, one busy loop a core"
  unbusy
fi

# No sound server at all: the main window alone.
kill "$jack_pid" 2>/dev/null; wait "$jack_pid" 2>/dev/null || true; jack_pid=""
if wanted silent; then
  begin_pass "$work/silent" "no sound server"
  for r in $(seq "$rounds"); do
    echo "round $r of $rounds without a sound server" >&2
    round_load "$work/silent"
    run "$work/silent" harmovia "$hv_home" "$hv_title" "$app"
    run "$work/silent" vmpk "$vmpk_home" "$vmpk_title" vmpk
  done
fi

# Every round's line, with the load and fault cost before it, kept when HV_COMPARE_DETAILS names a file.
if [ -n "${HV_COMPARE_DETAILS:-}" ]; then
  : > "$HV_COMPARE_DETAILS"
  for results in idle-fluidr3 idle-timgm quick-quit busy-fluidr3 busy-timgm silent; do
    f=$work/$results
    [ -f "$f.loads" ] || continue
    echo "# $(cat "$f.label")" >> "$HV_COMPARE_DETAILS"
    cat "$f" >> "$HV_COMPARE_DETAILS"
    paste -d' ' "$f.loads" "$f.faults" "$f.huge" | sed 's/^/load fault_us huge_fault_us: /' >> "$HV_COMPARE_DETAILS"
    [ ! -f "$f.thp" ] || cat "$f.thp" >> "$HV_COMPARE_DETAILS"
  done
fi
median() { sort -n | awk '{v[NR]=$1} END {if (NR) print v[int((NR+1)/2)]; else print "-"}'; }
slowest() { sort -n | awk '{v=$1} END {if (NR) print v; else print "-"}'; }
# field results name key [median|slowest]
field() { { grep "^$2 " "$1" || true; } | tr ' ' '\n' | sed -n "s/^$3=//p" | { grep -v '^-' || true; } | "${4:-median}"; }
ratio() { awk -v h="$1" -v v="$2" 'BEGIN { if (v > 0) printf "%.2f", h / v; else printf "-" }'; }
# A pass is loaded when the load before any of its rounds stood above its bound.
loaded() { awk -v b="$(cat "$1.bound")" '$1 > b { found = 1 } END { exit !found }' "$1.loads"; }
# The least and the most of a column of numbers, as "a-b".
spread() { sort -n | awk 'NR == 1 { a = $1 } { b = $1 } END { if (NR) printf "%s-%s", a, b; else printf "-" }'; }
refused=0
printf '%-40s %9s %9s %6s %10s %6s %10s %11s\n' "median of $rounds interleaved rounds" harmovia \
  "vmpk" ratio fluidsynth ratio load "fault us"
report() { # label results field [median|slowest]
  local h v f mark=""
  if [ ! -f "$2.loads" ]; then
    printf '%-40s %s\n' "$1" "not run"
    return
  fi
  if loaded "$2"; then
    refused=1
    if [ "$report_loaded" != 1 ]; then
      printf '%-40s %38s\n' "$1" "refused: loaded (see below)"
      return
    fi
    mark=" loaded"
  fi
  h=$(field "$2" harmovia "$3" "${4:-median}"); v=$(field "$2" vmpk "$3" "${4:-median}")
  f=$(field "$2" fluidsynth "$3" "${4:-median}")
  printf '%-40s %9s %9s %6s %10s %6s %10s %11s%s\n' "$1" "$h" "$v" "$(ratio "$h" "$v")" "$f" \
    "$(ratio "$h" "$f")" "$(spread < "$2.loads")" "$(spread < "$2.faults")" "$mark"
}
report "main window mapped, JACK (ms)" "$work/idle-fluidr3" map_ms
report "main window mapped, JACK, busy (ms)" "$work/busy-fluidr3" map_ms
report "main window mapped, no sound server (ms)" "$work/silent" map_ms
report "able to sound, FluidR3 (ms)" "$work/idle-fluidr3" sound_ms
report "able to sound, FluidR3, busy (ms)" "$work/busy-fluidr3" sound_ms
report "able to sound, TimGM6mb (ms)" "$work/idle-timgm" sound_ms
report "able to sound, TimGM6mb, busy (ms)" "$work/busy-timgm" sound_ms
report "JACK outputs there, FluidR3 (ms)" "$work/idle-fluidr3" ports_ms
report "CPU over $idle s idle (ms)" "$work/idle-fluidr3" idle_cpu_ms
report "own heap, RssAnon (kB)" "$work/idle-fluidr3" rss_anon_kb
report "quit, settled (ms)" "$work/idle-fluidr3" quit_ms
report "quit right after launch (ms)" "$work/quick-quit" quit_ms
report "quit right after launch, slowest (ms)" "$work/quick-quit" quit_ms slowest
echo "machine: $(nproc) processors, $(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -1), $(awk '/MemTotal/ {printf "%.0f GiB", $2 / 1048576}' /proc/meminfo)"
echo "before each round: the load average (1 minute), the pass's bound, and the fault cost"
echo "(us a 4 KB page, fault-cost 64 MB); at each pass's start the fault cost in full and its"
echo "soundfont read into fresh 4 KB pages:"
for results in idle-fluidr3 idle-timgm quick-quit busy-fluidr3 busy-timgm silent; do
  f=$work/$results
  [ -f "$f.loads" ] || continue
  printf '  %-32s load %s (bound %s)%s\n' "$(cat "$f.label")" "$(paste -sd' ' "$f.loads")" "$(cat "$f.bound")" \
    "$(loaded "$f" && echo ': loaded' || true)"
  printf '  %-32s fault us %s\n' "" "$(paste -sd' ' "$f.faults")"
  printf '  %-32s 2 MB fault us %s\n' "" "$(paste -sd' ' "$f.huge")"
  [ ! -f "$f.thp" ] || printf '  %-32s Harmovia'"'"'s 2 MB pages: %s\n' "" "$(paste -sd' ' "$f.thp")"
  printf '  %-32s %s\n' "" "$(cat "$f.read")"
done
echo "goals: main window <= 0.30 (as it is and busy); able to sound <= 0.50 (FluidR3, idle) and"
echo "       below VMPK's (busy); idle CPU, heap and quit below VMPK's; quit right after launch"
echo "       < 100 ms in every round"
if [ "$refused" = 1 ]; then
  echo "compare-startup: a pass ran above its load bound; its figures are no ratio of the programs" >&2
  exit 3
fi
