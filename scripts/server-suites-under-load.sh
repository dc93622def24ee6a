#!/usr/bin/env bash
# Runs the PulseAudio and PipeWire end-to-end suites RUNS times in a row, each run at its first
# try (no re-run), with one busy loop a core the whole time, and prints each run's result and the
# machine's load beside it. Not run by CI: twenty runs take about an hour.
# A failed run's server logs are kept beside its log (the server's folder, and .previous: the
# server before an outage).
# Usage: scripts/server-suites-under-load.sh [RUNS=20] [BUILD_DIR=build] [SUITES="pulse pipewire"]
set -uo pipefail
cd "$(dirname "$0")/.." || exit 2
runs=${1:-20}
build=${2:-build}
suites=${3:-pulse pipewire}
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

echo "$(nproc --all) processors, one busy loop each; $runs runs of the suites: $suites"
failed=0
for run in $(seq "$runs"); do
    for suite in $suites; do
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
            for kept in "$build/tests/sound/$suite" "$build/tests/sound/$suite.previous"; do
                mkdir -p "$logs/$suite-$run-servers/$(basename "$kept")"
                cp "$kept"/*.log "$logs/$suite-$run-servers/$(basename "$kept")/" 2>/dev/null || true
            done
        fi
        echo "run $run, $suite: $result in $(($(date +%s) - start)) s (load $(cut -d' ' -f1-3 /proc/loadavg)); log $log"
    done
done
echo "failed runs: $failed"
[ "$failed" -eq 0 ]
