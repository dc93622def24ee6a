#!/usr/bin/env bash
# The PulseAudio server of one test run: its own runtime folder, no autospawn, a null sink whose
# monitor the tests record, stopped by its own PID. Usage: pulse-server.sh start|stop DIR
set -euo pipefail
cmd=$1
dir=$2
pidfile=$dir/pulse.pid

# shellcheck source=stop-by-pidfile.sh
. "$(dirname "$0")/stop-by-pidfile.sh"
stop() { stop_by_pidfile "$pidfile"; }

case $cmd in
start)
    stop # a server left over by an interrupted run of this build
    fresh_server_dir "$dir"
    mkdir -p "$dir/home"
    chmod 700 "$dir"
    # Its own home and runtime folder: nothing of the user's PulseAudio is read or touched. Real-
    # time scheduling where the system grants it, as a desktop's sound server has through rtkit:
    # a busy machine then does not starve the server into dropouts.
    HOME=$dir/home XDG_RUNTIME_DIR=$dir XDG_CONFIG_HOME=$dir/home PULSE_RUNTIME_PATH=$dir \
        setsid pulseaudio -n --daemonize=no --use-pid-file=no --exit-idle-time=-1 --disallow-exit \
        --disable-shm=yes --log-target=stderr --high-priority=yes --realtime=yes \
        -L "module-native-protocol-unix socket=$dir/native auth-anonymous=1" \
        -L "module-null-sink sink_name=hvnull rate=48000 channels=2" \
        </dev/null >"$dir/pulse.log" 2>&1 &
    echo $! >"$pidfile"
    for _ in $(seq 100); do
        if PULSE_SERVER=unix:$dir/native pactl info >/dev/null 2>&1; then
            exit 0
        fi
        sleep 0.1
    done
    echo "pulse-server.sh: PulseAudio did not start; its log:" >&2
    cat "$dir/pulse.log" >&2
    stop
    exit 1
    ;;
stop)
    stop
    ;;
*)
    echo "usage: pulse-server.sh start|stop DIR" >&2
    exit 2
    ;;
esac
