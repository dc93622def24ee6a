#!/usr/bin/env bash
# Draws the pictures a person looks at before a release (every control and project picture) into
# BUILD_DIR/review. Usage: scripts/review-pictures.sh [BUILD_DIR]
set -euo pipefail
build=${1:-build}
export QT_QPA_PLATFORM=offscreen
for review in "$build"/tests/*/review_*; do
  [ -f "$review" ] && [ -x "$review" ] || continue
  "$review" "$build/review/$(basename "$review" | sed 's/^review_//')"
done
