#!/usr/bin/env bash
# CI: a newcomer's first `scripts/run.sh` in a fresh clone of this checkout's commit builds the
# application and no test or benchmark, and the application answers (started with --version, so
# that no window waits for a person).
set -euo pipefail
cd "$(dirname "$0")/.."
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
git clone -q . "$work/harmovia"
cd "$work/harmovia"
start=$SECONDS
QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=$work bash scripts/run.sh --version | tee "$work/run.log"
# --version's three lines end the output.
said=$(tail -n 3 "$work/run.log" | head -n 1)
failed=0
built=$(find build -type f -perm -u+x \( -name 'test_*' -o -name 'bench_*' \) | sort)
[ -z "$built" ] || { echo "first run: test executables were built:" $built >&2; failed=1; }
[ ! -e build/tests ] || { echo "first run: the build has a tests folder" >&2; failed=1; }
tests=$(cd build && ctest -N | sed -n 's/^Total Tests: //p')
[ "${tests:-0}" = 0 ] || { echo "first run: the build holds $tests tests" >&2; failed=1; }
[[ "$said" == "Harmovia "* ]] || { echo "first run: harmovia --version said '$said'" >&2; failed=1; }
[ "$failed" = 0 ] && echo "first run: run.sh built the application alone ($said) in $((SECONDS - start)) s, no test"
exit "$failed"
