#!/usr/bin/env bash
# Runs every test of a build folder under CTest. Usage: scripts/run-tests.sh BUILD_DIR
set -euo pipefail
build=${1:-build}
export QT_QPA_PLATFORM=offscreen
export JACK_NO_START_SERVER=1
cd "$build"
ctest --output-on-failure --timeout 300 -j "$(nproc)"
