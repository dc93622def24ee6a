#!/usr/bin/env bash
# Runs the tests of a build folder under load, to show that none depends on how fast the machine
# is: (a) the whole suite pinned to two cores, (b) the whole suite with every core kept busy,
# (c) the GUI, sound and MIDI tests ten times in a row. Not run by CI: it takes a while.
# Prints pass/fail and duration of each; exits non-zero when any failed. Logs go to
# BUILD_DIR/stress/. Usage: scripts/stress-tests.sh [BUILD_DIR]
set -uo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
if [ ! -f "$build/CTestTestfile.cmake" ]; then
    echo "stress-tests.sh: $build holds no built tests; run scripts/build.sh first" >&2
    exit 2
fi
logs=$build/stress
mkdir -p "$logs"

# The busy loops of (b), ended by their own PIDs, also when the script is interrupted.
# shellcheck source=busy-loops.sh
. scripts/busy-loops.sh

summary=()
failed=0
# Runs a step with its output in a log; keeps CTest's count line and the time it took.
run_step() {
    local name=$1 log=$logs/$1.log start status counts
    shift
    echo "== $name: $*"
    start=$(date +%s)
    "$@" >"$log" 2>&1
    status=$?
    counts=$(grep -E "tests passed, [0-9]+ tests? failed out of" "$log" | tail -n 1)
    summary+=("$name: ${counts:-no CTest summary} ($(($(date +%s) - start)) s, exit $status; log $log)")
    if [ "$status" -ne 0 ]; then
        failed=1
        grep -E "^\s+[0-9]+ - .*\((Failed|Timeout|SEGFAULT|Subprocess aborted|Not Run)\)" "$log" || true
    fi
    echo "${summary[-1]}"
}

if [ "$(nproc --all)" -ge 2 ]; then
    run_step a-two-cores taskset -c 0,1 bash scripts/run-tests.sh "$build"
else
    summary+=("a-two-cores: skipped, this machine has one core")
fi

start_busy yes
run_step b-every-core-busy bash scripts/run-tests.sh "$build"
stop_busy

repeat_gui_sound_midi() (
    export QT_QPA_PLATFORM=offscreen JACK_NO_START_SERVER=1
    export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
    export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/tests/lsan.supp:print_suppressions=0}
    export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
    cd "$build" && ctest -L 'gui|sound|midi' --repeat until-fail:10 --output-on-failure --timeout 300 -j "$(nproc)"
)
run_step c-gui-sound-midi-ten-times repeat_gui_sound_midi

echo
echo "== Summary"
printf '%s\n' "${summary[@]}"
exit "$failed"
