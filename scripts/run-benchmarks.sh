#!/usr/bin/env bash
# Runs every benchmark executable of a build folder. Benchmarks report; they never fail a build.
# Usage: scripts/run-benchmarks.sh BUILD_DIR [--brief]
set -uo pipefail
build=${1:-build}
args=()
[ "${2:-}" = "--brief" ] && args=(--benchmark_min_time=0.01)
export QT_QPA_PLATFORM=offscreen
export JACK_NO_START_SERVER=1
found=0
for bench in "$build"/tests/*/bench_*; do
  [ -f "$bench" ] && [ -x "$bench" ] || continue
  found=1
  echo "== $(basename "$bench")"
  "$bench" "${args[@]}" || echo "(benchmark $(basename "$bench") ended with status $?)"
done
[ "$found" = 1 ] || echo "no benchmarks built (is libbenchmark-dev installed?)"
exit 0
