# Sourced by sh and bash scripts alike: a virtual X server of the caller's own. It picks a free
# display itself (-displayfd), so tests started together each get their own (xvfb-run -a picks a
# number by looking for lock files, and two runs could race).
#
# start_own_x WxHxDEPTH DIR: starts it (its log DIR/xvfb.log) and waits until a client's request
# on it is answered, at most HV_OWN_X_SECONDS (15) a try; a server that did not answer by then is
# ended and another started, HV_OWN_X_TRIES (3) in all, each retry said. Then it exports DISPLAY,
# drops XAUTHORITY and returns 0; otherwise it says "the test's X server did not start" and why,
# with the server's log, and returns 1: the harness failed, not the program under test.
# own_x_pid is the server's PID; stop_own_x ends it by that PID.
#
# -noreset: by default the server resets whenever its last client leaves and sets up every
# extension again meanwhile, its socket open; the tests that kill the program leave it clientless
# at each kill, and one such reset on a loaded machine held every later client in XOpenDisplay
# for minutes. -extension GLX: nothing under test draws through OpenGL, and GLX loads Mesa's
# software renderer, the slowest part of that set-up.
start_own_x() {
    own_x_dir=$2
    own_x_seconds=${HV_OWN_X_SECONDS:-15}
    own_x_tries=${HV_OWN_X_TRIES:-3}
    own_x_try=1
    while :; do
        own_x_start_once "$1" && return 0
        if [ "$own_x_try" -ge "$own_x_tries" ]; then
            echo "FAIL: the test's X server did not start${HV_TEST_NAME:+ ($HV_TEST_NAME)}: $own_x_why (try $own_x_try of $own_x_tries); its log:"
            cat "$own_x_dir/xvfb.log"
            return 1
        fi
        echo "the test's X server $own_x_why (try $own_x_try of $own_x_tries); starting another"
        mv "$own_x_dir/xvfb.log" "$own_x_dir/xvfb.log.$own_x_try"
        own_x_try=$((own_x_try + 1))
    done
}

# One try: sets own_x_why and ends the server when it does not answer within the bound.
own_x_start_once() {
    : >"$own_x_dir/display"
    Xvfb -displayfd 3 -screen 0 "$1" -nolisten tcp -noreset -extension GLX \
        3>"$own_x_dir/display" 2>"$own_x_dir/xvfb.log" &
    own_x_pid=$!
    own_x_deadline=$(($(own_x_now_ms) + own_x_seconds * 1000))
    own_x_why=
    while [ -z "$own_x_why" ]; do
        if own_x_gone "$own_x_pid"; then
            wait "$own_x_pid"
            own_x_why="ended (status $?) before it answered"
            own_x_pid=
            return 1
        fi
        own_x_left=$((own_x_deadline - $(own_x_now_ms)))
        if [ "$own_x_left" -le 0 ]; then
            if [ -s "$own_x_dir/display" ]; then
                own_x_why="took display :$(head -n 1 "$own_x_dir/display") but answered no request within $own_x_seconds s"
            else
                own_x_why="named no display within $own_x_seconds s"
            fi
        elif [ -s "$own_x_dir/display" ] &&
            timeout -k 2 "$((own_x_left / 1000)).$(printf '%03d' $((own_x_left % 1000)))" \
                xprop -display ":$(head -n 1 "$own_x_dir/display")" -root >/dev/null 2>&1; then
            DISPLAY=":$(head -n 1 "$own_x_dir/display")"
            export DISPLAY
            unset XAUTHORITY
            return 0
        else
            sleep 0.05
        fi
    done
    # It answers nothing, so it would not act on SIGTERM either. Its socket's file goes with it
    # (with -displayfd there is no lock file; the abstract socket picked the number).
    kill -KILL "$own_x_pid" 2>/dev/null
    wait "$own_x_pid" 2>/dev/null
    [ ! -s "$own_x_dir/display" ] || rm -f "/tmp/.X11-unix/X$(head -n 1 "$own_x_dir/display")"
    own_x_pid=
    own_x_why="$own_x_why, and was ended"
    return 1
}

# own_x_bounded COMMAND [ARG...]: a client of the server that cannot hang on it, ended after
# HV_OWN_X_SECONDS (15). own_x_check_answers: where the server answers no request within that
# time, says that the test's harness failed; for a test's failure report.
own_x_bounded() { timeout -k 2 "${HV_OWN_X_SECONDS:-15}" "$@"; }
own_x_check_answers() {
    own_x_bounded xprop -root >/dev/null 2>&1 ||
        echo "FAIL: the test's X server answers no request${HV_TEST_NAME:+ ($HV_TEST_NAME)}: $DISPLAY answered none within ${HV_OWN_X_SECONDS:-15} s, so the harness failed, whatever follows"
}

own_x_now_ms() { echo $(($(date +%s%N) / 1000000)); }

# Ended or a zombie: kill -0 still reaches a child that ended until it is waited for.
own_x_gone() {
    [ ! -e "/proc/$1/stat" ] || [ "$(cut -d ' ' -f 3 "/proc/$1/stat" 2>/dev/null)" = Z ]
}

# Ends the server, forcibly where it does not end within 5 s of being asked (a stopped or
# spinning server never handles SIGTERM).
stop_own_x() {
    [ -z "${own_x_pid:-}" ] || {
        kill "$own_x_pid" 2>/dev/null
        own_x_stop_by=$(($(own_x_now_ms) + 5000))
        while ! own_x_gone "$own_x_pid" && [ "$(own_x_now_ms)" -lt "$own_x_stop_by" ]; do
            sleep 0.05
        done
        kill -KILL "$own_x_pid" 2>/dev/null
        wait "$own_x_pid" 2>/dev/null
        own_x_pid=
    }
}
