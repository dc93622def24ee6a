#!/usr/bin/env bash
# Installs what is missing, then configures and builds. Usage: scripts/build.sh [--sanitize|--release]
# A plain build goes to build/; --sanitize builds with AddressSanitizer and UBSan into build-asan/;
# --release builds optimised (what the benchmarks measure) into build-release/.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
jobs=${JOBS:-$(nproc)}
case "${1:-}" in
--sanitize) dir=build-asan type=Debug extra=(-DHV_SANITIZE=ON) ;;
--release) dir=build-release type=Release extra=() ;;
"") dir=build type=RelWithDebInfo extra=() ;;
*) echo "usage: scripts/build.sh [--sanitize|--release]" >&2; exit 2 ;;
esac
cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE="$type" "${extra[@]}"
cmake --build "$dir" -j "$jobs"
