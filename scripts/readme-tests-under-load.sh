#!/usr/bin/env bash
# The README's test command (scripts/test.sh) in a fresh clone of this checkout's HEAD, on a
# loaded machine, with the load average beside each run's summary:
#  1. RUNS times in a row in one fresh clone (the first builds it), pinned to four processors
#     (CPUS) with one busy loop on each of them;
#  2. once more in another fresh clone, pinned to the same processors, while a build of the
#     project from scratch (-j4, ccache off, a folder of its own) and two busy loops run beside
#     it on them.
# Each run counts at its first try: only the sound-server tests' own re-run (scripts/run-tests.sh)
# is allowed, and listed. Not run by CI: about an hour. Logs go to LOG_DIR (run-N.log).
# BESIDE=0 leaves out the second part; RUNS=0 the first (two such calls on four processors each
# run both parts at once).
# Usage: scripts/readme-tests-under-load.sh [RUNS=3] [CPUS=0-3] [LOG_DIR=/tmp/readme-tests-under-load] [BESIDE=1]
set -uo pipefail
cd "$(dirname "$0")/.." || exit 2
runs=${1:-3}
cpus=${2:-0-3}
logs=${3:-/tmp/readme-tests-under-load}
beside=${4:-1}
source=$(pwd)
mkdir -p "$logs"
work=$(mktemp -d)
# shellcheck source=busy-loops.sh
. scripts/busy-loops.sh
trap 'stop_busy; rm -rf "$work"' EXIT
trap 'stop_busy; rm -rf "$work"; exit 130' INT TERM

# busy_loops N: N busy loops, each pinned to one processor of CPUS in turn.
busy_loops() {
    local list i=0
    read -r -a list <<<"$(seq "${cpus%-*}" "${cpus#*-}" | tr '\n' ' ')"
    for _ in $(seq "$1"); do
        taskset -c "${list[$((i % ${#list[@]}))]}" sh -c 'while :; do :; done' &
        busy+=($!)
        i=$((i + 1))
    done
}

# run_tests CLONE N: scripts/test.sh in CLONE pinned to CPUS; its summary and the load beside it.
run_tests() {
    local clone=$1 n=$2 start status
    start=$(date +%s)
    (cd "$clone" && taskset -c "$cpus" bash scripts/test.sh) >"$logs/run-$n.log" 2>&1
    status=$?
    printf 'run %s: exit %s in %s s; load average at its end: %s\n' "$n" "$status" "$(($(date +%s) - start))" \
        "$(cut -d' ' -f1-3 /proc/loadavg)"
    grep -E '^(RE-RUN:|HARNESS|[0-9]+% tests passed)|^\s+[0-9]+ - .*\((Failed|Timeout|Not Run|SEGFAULT|Subprocess)' \
        "$logs/run-$n.log" | sed 's/^/  /'
    return "$status"
}

failures=0
if [ "$runs" -gt 0 ]; then
    git clone -q "$source" "$work/clone" || exit 2
    busy_loops 4
    for n in $(seq "$runs"); do
        run_tests "$work/clone" "$n" || failures=$((failures + 1))
    done
    stop_busy
fi
if [ "$beside" = 0 ]; then
    echo "$((runs - failures)) of $runs runs passed at the first try"
    [ "$failures" -eq 0 ]
    exit
fi

git clone -q "$source" "$work/clone-beside" || exit 2
git clone -q "$source" "$work/scratch-build" || exit 2
busy_loops 2
# In a session of its own, so that the whole build is ended with it.
CCACHE_DISABLE=1 setsid taskset -c "$cpus" sh -c 'cmake -S "$1" -B "$1/build" -DHV_BUILD_TESTS=ON &&
    cmake --build "$1/build" -j4' sh "$work/scratch-build" >"$logs/scratch-build.log" 2>&1 &
build_pid=$!
run_tests "$work/clone-beside" "$((runs + 1))" || failures=$((failures + 1))
if kill -0 "$build_pid" 2>/dev/null; then
    echo "  (the build beside it was still running at the run's end)"
    kill -- "-$build_pid" 2>/dev/null
else
    echo "  (the build beside it ended before the run: $(tail -n 1 "$logs/scratch-build.log"))"
fi
wait "$build_pid" 2>/dev/null
stop_busy

echo "$((runs + 1 - failures)) of $((runs + 1)) runs passed at the first try"
[ "$failures" -eq 0 ]
