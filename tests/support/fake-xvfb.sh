#!/bin/sh
# Stands in for Xvfb in tests/support/own-x-retries.sh. Of its starts in the folder HV_FAKE_X_DIR,
# the first HV_FAKE_X_BAD misbehave as HV_FAKE_X_MODE says, the later ones are the real server
# (HV_REAL_XVFB):
#   stall: the real server, stopped once it has named its display, which is then passed on on
#          fd 3: a server that took its display and answers nothing, nor ends on SIGTERM (as one
#          stuck setting up its extensions). Its PID, the caller's, goes to HV_FAKE_X_DIR/stalled.
#   exit:  ends at once with status 1, as a server that cannot start does.
set -u
starts=$(($(cat "$HV_FAKE_X_DIR/starts" 2>/dev/null || echo 0) + 1))
echo "$starts" >"$HV_FAKE_X_DIR/starts"
[ "$starts" -gt "$HV_FAKE_X_BAD" ] && exec "$HV_REAL_XVFB" "$@"
if [ "$HV_FAKE_X_MODE" = exit ]; then
    echo "fake Xvfb: start $starts fails" >&2
    exit 1
fi
named=$HV_FAKE_X_DIR/named.$starts
echo "$$" >>"$HV_FAKE_X_DIR/stalled"
server=$$
# The server names its display to this file (its fd 3); once it has, it is stopped, and only
# then is the display passed on to the caller's fd 3.
(
    while [ ! -s "$named" ]; do
        [ -e "/proc/$server" ] && [ "$(cut -d ' ' -f 3 "/proc/$server/stat")" != Z ] || exit 1
        sleep 0.02
    done
    kill -STOP "$server"
    echo "fake Xvfb: start $starts stopped its server on display :$(head -n 1 "$named")" >&2
    cat "$named" >&3
) >/dev/null &
exec "$HV_REAL_XVFB" "$@" 3>"$named"
