# Sourced by sh and bash scripts alike: a virtual X server of the caller's own. It picks a free
# display itself (-displayfd) and says which once it accepts connections, so tests started
# together each get their own (xvfb-run -a picks a number by looking for lock files, and two
# runs could race).
#
# start_own_x WxHxDEPTH DIR: starts it (its log DIR/xvfb.log), waits until it takes connections
# (at most 20 s, or until it ends), then exports DISPLAY and drops XAUTHORITY; says why and
# returns 1 when it did not start. own_x_pid is its PID; stop_own_x ends it by that PID.
start_own_x() {
    own_x_dir=$2
    Xvfb -displayfd 3 -screen 0 "$1" -nolisten tcp 3>"$own_x_dir/display" 2>"$own_x_dir/xvfb.log" &
    own_x_pid=$!
    own_x_tries=0
    while [ ! -s "$own_x_dir/display" ] && [ "$own_x_tries" -lt 400 ] && kill -0 "$own_x_pid" 2>/dev/null; do
        own_x_tries=$((own_x_tries + 1))
        sleep 0.05
    done
    if [ ! -s "$own_x_dir/display" ]; then
        echo "FAIL: the virtual X server did not start; its log:"
        cat "$own_x_dir/xvfb.log"
        return 1
    fi
    DISPLAY=":$(head -n 1 "$own_x_dir/display")"
    export DISPLAY
    unset XAUTHORITY
}

stop_own_x() {
    [ -z "${own_x_pid:-}" ] || {
        kill "$own_x_pid" 2>/dev/null
        wait "$own_x_pid" 2>/dev/null
    }
}
