#!/usr/bin/env bash
# Runs every test of a build folder under CTest. Usage: scripts/run-tests.sh BUILD_DIR
set -euo pipefail
build=${1:-build}
export QT_QPA_PLATFORM=offscreen
export JACK_NO_START_SERVER=1
# Qt and fontconfig keep caches until exit; leak reports there are noise, not our faults.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
cd "$build"
ctest --output-on-failure --timeout 300 -j "$(nproc)"
