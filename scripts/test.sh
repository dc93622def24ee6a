#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test. Usage: scripts/test.sh [--sanitize]
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh "$@"
if [ "${1:-}" = "--sanitize" ]; then
  bash scripts/run-tests.sh build-asan
else
  bash scripts/run-tests.sh build
fi
