#!/usr/bin/env bash
# Runs the PulseAudio and PipeWire end-to-end suites RUNS times in a row, each run at its first
# try (no re-run), with one busy loop a core the whole time, and prints each run's result and the
# machine's load beside it. Not run by CI: twenty runs take about an hour.
# Usage: scripts/server-suites-under-load.sh [RUNS=20] [BUILD_DIR=build]
set -uo pipefail
cd "$(dirname "$0")/.."
runs=${1:-20}
build=${2:-build}
if [ ! -x "$build/tests/sound/test_sound_pulse" ]; then
    echo "server-suites-under-load.sh: $build holds no sound tests; run scripts/build.sh first" >&2
    exit 2
fi
logs=$build/server-suites
mkdir -p "$logs"
export QT_QPA_PLATFORM=offscreen JACK_NO_START_SERVER=1

# shellcheck source=busy-loops.sh
. scripts/busy-loops.sh
start_busy sh -c 'while :; do :; done'

echo "$(nproc --all) processors, one busy loop each; $runs runs of the PulseAudio and PipeWire suites"
failed=0
for run in $(seq "$runs"); do
    for suite in pulse pipewire; do
        log=$logs/$suite-$run.log
        start=$(date +%s)
        # The suite with its server's start and stop (CTest's fixture), once.
        (cd "$build" && ctest -R "^sound_${suite}_(server_start|end_to_end|server_stop)\$" \
            --output-on-failure --timeout 300) >"$log" 2>&1
        status=$?
        result=passed
        if [ "$status" -ne 0 ]; then
            result="FAILED ($(grep -E '^\[  FAILED  \] [A-Za-z]' "$log" | grep -v 'listed below' | sort -u | sed 's/^\[  FAILED  \] //' | tr '\n' ' '))"
            failed=$((failed + 1))
        fi
        echo "run $run, $suite: $result in $(($(date +%s) - start)) s (load $(cut -d' ' -f1-3 /proc/loadavg)); log $log"
    done
done
echo "failed runs: $failed"
[ "$failed" -eq 0 ]
