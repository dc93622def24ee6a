#!/usr/bin/env bash
# Installs what building and running need, builds the application alone (no tests), and starts it.
# Arguments go to harmovia (scripts/run.sh --help lists its options).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh --app
exec ./build/harmovia "$@"
