#!/usr/bin/env bash
# Checks that every C++ file of the checkout is laid out as .clang-format says, and names the lines
# that are not. With --fix it lays them out instead.
set -euo pipefail
cd "$(dirname "$0")/.."

if ! command -v clang-format >/dev/null 2>&1; then
  echo "check-format: clang-format is missing; run scripts/install-deps.sh first." >&2
  exit 1
fi

mapfile -t files < <(git ls-files -- '*.cpp' '*.h')
if [ "${1:-}" = "--fix" ]; then
  clang-format -i "${files[@]}"
  echo "check-format: laid out ${#files[@]} files."
  exit 0
fi
if ! clang-format --dry-run --Werror "${files[@]}"; then
  echo "check-format: the files above differ from .clang-format; 'bash scripts/check-format.sh --fix' lays them out." >&2
  exit 1
fi
echo "check-format: ${#files[@]} files laid out as .clang-format says."
