#!/usr/bin/env bash
# Runs every test of a build folder under CTest. Usage: scripts/run-tests.sh BUILD_DIR
set -euo pipefail
build=${1:-build}
export QT_QPA_PLATFORM=offscreen
export JACK_NO_START_SERVER=1
# Leaks are checked; what libraries keep until exit on purpose is listed in tests/lsan.supp.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$(cd "$(dirname "$0")/.." && pwd)/tests/lsan.supp:print_suppressions=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
cd "$build"
# The end-to-end sound tests go through real sound servers (PulseAudio, PipeWire) whose own
# dropouts can move a recorded note: a failed test runs once more, and both runs stay in the log.
ctest --output-on-failure --timeout 300 -j "$(nproc)" --repeat until-pass:2
