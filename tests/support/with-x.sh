#!/bin/sh
# Runs a command on a virtual X server of its own (tests/support/own-x.sh).
# Usage: with-x.sh WxHxDEPTH COMMAND [ARG...]
set -u
screen=$1
shift
. "$(dirname "$0")/own-x.sh"
dir=$(mktemp -d)
trap 'stop_own_x; rm -rf "$dir"' EXIT
trap 'exit 143' TERM
trap 'exit 130' INT
start_own_x "$screen" "$dir" >&2 || exit 1
"$@"
