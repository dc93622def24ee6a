#!/usr/bin/env bash
# The tests that wait on JACK, a sound server or X, on a loaded machine, each run at its first try
# (no re-run), with the machine's load beside each result:
#  1. test_sound_midi_jack through ctest RUNS_JACK times in a row, pinned to two processors, with a
#     busy loop on each of four others;
#  2. the GUI, sound and MIDI tests (ctest -L 'gui|sound|midi' -j2) RUNS_SUITE times in a row,
#     pinned to two processors, while the other processors run a JACK graph of their own (a
#     real-time dummy server at 48 kHz / 128 frames, a sequencer looping notes into fluidsynth, a
#     light client on the same source) and a busy loop each.
# A test that runs out of time prints where it waited (tests/support/watchdog.sh). Not run by CI:
# it takes about an hour. Logs go to BUILD_DIR/jack-load/.
# Usage: scripts/jack-suites-under-load.sh [RUNS_JACK=10] [RUNS_SUITE=5] [BUILD_DIR=build]
set -uo pipefail
cd "$(dirname "$0")/.." || exit 2
runs_jack=${1:-10}
runs_suite=${2:-5}
build=${3:-build}
if [ ! -f "$build/CTestTestfile.cmake" ]; then
    echo "jack-suites-under-load.sh: $build holds no built tests; run scripts/build.sh first" >&2
    exit 2
fi
cpus=$(nproc --all)
if [ "$cpus" -lt 4 ]; then
    echo "jack-suites-under-load.sh: needs at least four processors (two for the tests, the rest for the load)" >&2
    exit 2
fi
logs=$build/jack-load
mkdir -p "$logs"
others=2-$((cpus - 1))

# shellcheck source=busy-loops.sh
. scripts/busy-loops.sh
# busy_on CPUS: one busy loop on each processor of the list (taskset's form, e.g. 2-5).
busy_on() {
    local cpu
    for cpu in $(seq "${1%-*}" "${1#*-}"); do
        taskset -c "$cpu" sh -c 'while :; do :; done' &
        busy+=($!)
    done
}

# A JACK graph of its own on the other processors, its clients named apart from the tests' own;
# ended with the busy loops.
start_jack_load() {
    local server=hvload_$$
    taskset -c "$others" jackd -n "$server" -R -d dummy -r 48000 -p 128 >"$logs/jackd.log" 2>&1 &
    busy+=($!)
    jack_wait -s "$server" -w -t 10 >/dev/null || { echo "the load's JACK server did not start" >&2; exit 1; }
    JACK_DEFAULT_SERVER=$server taskset -c "$others" fluidsynth -a jack -m jack -i -s -g 0.3 \
        -o audio.jack.id=hvloadsynth -o midi.jack.id=hvloadsynth -o audio.jack.autoconnect=1 \
        /usr/share/sounds/sf2/default-GM.sf2 >"$logs/fluidsynth.log" 2>&1 &
    busy+=($!)
    # Eight notes a beat at 120 bpm, looped: 48000 frames a loop.
    JACK_DEFAULT_SERVER=$server taskset -c "$others" jack_midiseq hvloadseq 48000 \
        0 60 2500 6000 64 2500 12000 67 2500 18000 72 2500 24000 60 2500 30000 64 2500 36000 67 2500 42000 72 2500 \
        >/dev/null 2>&1 &
    busy+=($!)
    JACK_DEFAULT_SERVER=$server taskset -c "$others" jack_midi_dump hvloaddump >/dev/null 2>&1 &
    busy+=($!)
    for _ in $(seq 100); do
        JACK_DEFAULT_SERVER=$server jack_connect hvloadseq:out hvloadsynth:midi_00 2>/dev/null \
            && JACK_DEFAULT_SERVER=$server jack_connect hvloadseq:out hvloaddump:input 2>/dev/null && break
        sleep 0.1
    done
    JACK_DEFAULT_SERVER=$server jack_lsp -c >"$logs/jack-load-graph.txt" 2>&1
}

failed=0
# run_one NAME COMMAND...: runs it with its log, prints its result, time and load.
run_one() {
    local name=$1 log=$logs/$1.log start status
    shift
    start=$(date +%s)
    "$@" >"$log" 2>&1
    status=$?
    [ "$status" -eq 0 ] || failed=1
    echo "$name: exit $status, $(($(date +%s) - start)) s, load $(cut -d' ' -f1-3 /proc/loadavg); log $log"
    grep -E "tests passed, [0-9]+ tests? failed out of|Test +#.*(Failed|Timeout)|Test time" "$log" | tail -n 3
}

echo "$cpus processors; tests on 0-1"
busy_on 2-5
for run in $(seq "$runs_jack"); do
    run_one "midi-jack-$run" taskset -c 0,1 ctest --test-dir "$build" -R '^test_sound_midi_jack$' --output-on-failure
done
stop_busy

start_jack_load
busy_on "$others"
for run in $(seq "$runs_suite"); do
    run_one "suite-$run" taskset -c 0,1 ctest --test-dir "$build" -L 'gui|sound|midi' -j2 --output-on-failure
done
stop_busy
exit "$failed"
