#!/bin/sh
# Runs a command on a virtual X server of its own. The server picks a free display itself
# (-displayfd) and says which once it accepts connections: tests started together each get
# their own (xvfb-run -a picks a number by looking for lock files, and two runs could race).
# Usage: with-x.sh WxHxDEPTH COMMAND [ARG...]
set -u
screen=$1
shift
dir=$(mktemp -d)
Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp 3>"$dir/display" 2>"$dir/xvfb.log" &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null; wait "$xvfb" 2>/dev/null; rm -rf "$dir"' EXIT
trap 'exit 143' TERM
trap 'exit 130' INT
tries=0
while [ ! -s "$dir/display" ] && [ "$tries" -lt 400 ] && kill -0 "$xvfb" 2>/dev/null; do
    tries=$((tries + 1))
    sleep 0.05
done
if [ ! -s "$dir/display" ]; then
    echo "with-x.sh: the virtual X server did not start; its log:" >&2
    cat "$dir/xvfb.log" >&2
    exit 1
fi
unset XAUTHORITY
DISPLAY=":$(head -n 1 "$dir/display")" "$@"
