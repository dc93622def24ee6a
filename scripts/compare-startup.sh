#!/usr/bin/env bash
# Start-up and idle CPU of the real executable side by side with VMPK playing through its
# FluidSynth output (the nearest peer), in one run: a virtual X server and a JACK dummy server
# (128 frames, 48 kHz) of the script's own, rounds interleaved, medians reported. Each launch is
# timed to its first window being mapped (MapNotify, by startup_probe), then the program is
# left to settle and its CPU over an idle stretch and its own heap are read from /proc.
# Installs what it needs itself (vmpk, fluidsynth, Xvfb, JACK; builds the Release executable);
# not part of CI. Usage: scripts/compare-startup.sh [ROUNDS=7] [IDLE_SECONDS=10]
set -euo pipefail
cd "$(dirname "$0")/.."
rounds=${1:-7}
idle=${2:-10}

need=()
for p in vmpk fluidsynth xvfb jackd2; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || need+=("$p")
done
if [ ${#need[@]} -gt 0 ]; then
  sudo_cmd=(); [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q "${need[@]}"
fi
[ "${HV_COMPARE_NO_BUILD:-}" = 1 ] || bash scripts/build.sh --release >/dev/null
probe=build-release/tests/support/startup_probe
app=build-release/harmovia
[ -x "$probe" ] && [ -x "$app" ] || { echo "compare-startup: $probe or $app was not built" >&2; exit 1; }

work=$(mktemp -d)
xvfb_pid=""; jack_pid=""
cleanup() {
  [ -n "$jack_pid" ] && kill "$jack_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# The script's own X display and JACK server, stopped by their own PIDs.
exec 3> "$work/display"
Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(cat "$work/display")"
export JACK_DEFAULT_SERVER="hvcompare_$$"
export JACK_NO_START_SERVER=1
jackd --no-realtime -n "$JACK_DEFAULT_SERVER" -d dummy -r 48000 -p 128 >/dev/null 2>&1 &
jack_pid=$!
sleep 1

# Each program in a home of its own; both homes already hold their settings from a first launch.
export XDG_RUNTIME_DIR="$work/run"; mkdir -p -m 0700 "$XDG_RUNTIME_DIR"
hv_home="$work/harmovia"; vmpk_home="$work/vmpk"
mkdir -p "$hv_home" "$vmpk_home/.config/vmpk.sourceforge.net"
soundfont=$(readlink -f /usr/share/sounds/sf2/default-GM.sf2)
cat > "$vmpk_home/.config/vmpk.sourceforge.net/VMPK.conf" <<CONF
[Connections]
InputDriver=
OutputDriver=FluidSynth
OutPort=FluidSynth

[FluidSynth]
AudioDriver=jack
InstrumentsDefinition=$soundfont
PeriodSize=128
Periods=2
SampleRate=48000
CONF
HOME="$hv_home" "$probe" "$app" >/dev/null || true
HOME="$vmpk_home" "$probe" vmpk >/dev/null || true

run() { # name home command...
  local name=$1 home=$2; shift 2
  HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" \
    "$probe" --settle 2 --idle "$idle" "$@" 2>/dev/null | sed "s/^/$name /" >> "$work/results" \
    || echo "compare-startup: $name showed no window in round $r" >&2
}
for r in $(seq "$rounds"); do
  echo "round $r of $rounds" >&2
  run harmovia "$hv_home" "$app"
  run vmpk "$vmpk_home" vmpk
done

median() { sort -n | awk '{v[NR]=$1} END {if (NR) print v[int((NR+1)/2)]; else print "-"}'; }
field() { { grep "^$1 " "$work/results" || true; } | tr ' ' '\n' | sed -n "s/^$2=//p" | { grep -v '^-' || true; } | median; }
printf '%-34s %12s %12s\n' "median of $rounds interleaved rounds" harmovia "vmpk+fluidsynth"
for f in map_ms idle_cpu_ms rss_anon_kb; do
  printf '%-34s %12s %12s\n' "$f" "$(field harmovia $f)" "$(field vmpk $f)"
done
hv=$(field harmovia map_ms); vm=$(field vmpk map_ms)
awk -v h="$hv" -v v="$vm" 'BEGIN { if (v > 0) printf "start ratio harmovia / vmpk = %.2f (goal <= 0.50)\n", h / v }'
awk -v h="$(field harmovia idle_cpu_ms)" -v v="$(field vmpk idle_cpu_ms)" \
  'BEGIN { printf "idle CPU over %s s: harmovia %s ms, vmpk+fluidsynth %s ms (goal: at most vmpk)\n", '"$idle"', h, v }'
