#!/usr/bin/env bash
# Installs what is missing (the test tools among it), builds the application and every test, and
# runs them. Usage: scripts/test.sh [--sanitize]
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh "$@"
if [ "${1:-}" = "--sanitize" ]; then
  bash scripts/run-tests.sh build-asan
else
  bash scripts/run-tests.sh build
fi
