#!/usr/bin/env bash
# The PipeWire sound server of one test run, as a desktop runs it: pipewire, wireplumber and
# pipewire-pulse with a D-Bus session bus of their own, in their own runtime folder, with a null
# sink "hvnull" that PulseAudio clients reach at DIR/native (the layout of pulse-server.sh), and
# JACK clients through pw-jack with PIPEWIRE_RUNTIME_DIR=DIR. Each process is stopped by its own
# PID. Usage: pipewire-server.sh start|stop DIR
set -euo pipefail
cmd=$1
dir=$2

# shellcheck source=stop-by-pidfile.sh
. "$(dirname "$0")/stop-by-pidfile.sh"
stop() {
    local name
    for name in pipewire-pulse wireplumber pipewire dbus; do
        stop_by_pidfile "$dir/$name.pid"
    done
}

# Runs one server process of the set in the background, its PID in DIR/NAME.pid.
run() {
    local name=$1
    shift
    HOME=$dir/home XDG_RUNTIME_DIR=$dir XDG_CONFIG_HOME=$dir/home/.config XDG_STATE_HOME=$dir/home/.state \
        PIPEWIRE_RUNTIME_DIR=$dir PULSE_RUNTIME_PATH=$dir DBUS_SESSION_BUS_ADDRESS=unix:path=$dir/bus \
        DISPLAY= setsid "$@" </dev/null >>"$dir/$name.log" 2>&1 &
    echo $! >"$dir/$name.pid"
}

# Waits up to 10 s for a command to succeed.
wait_for() {
    for _ in $(seq 100); do
        if "$@" >/dev/null 2>&1; then
            return 0
        fi
        sleep 0.1
    done
    return 1
}

pactl_here() { PULSE_SERVER=unix:$dir/native pactl "$@"; }

fail() {
    echo "pipewire-server.sh: $1; the logs:" >&2
    tail -n 20 "$dir"/*.log >&2 || true
    stop
    exit 1
}

case $cmd in
start)
    stop # a server left over by an interrupted run of this build
    fresh_server_dir "$dir"
    mkdir -p "$dir/home/.config/pipewire/pipewire.conf.d" "$dir/home/.state"
    chmod 700 "$dir"
    # The sink the tests record from, part of the server's own configuration so that it is there
    # again after every start; the graph's quantum is left at the server's default.
    cat >"$dir/home/.config/pipewire/pipewire.conf.d/hvnull.conf" <<'EOF'
context.objects = [
    { factory = adapter
      args = {
          factory.name = support.null-audio-sink
          node.name = hvnull
          node.description = "Harmovia test sink"
          media.class = Audio/Sink
          audio.rate = 48000
          audio.position = [ FL FR ]
          monitor.channel-volumes = true
          object.linger = true
      }
    }
]
EOF
    run dbus dbus-daemon --session --nofork --nopidfile --address="unix:path=$dir/bus"
    wait_for test -S "$dir/bus" || fail "the D-Bus session bus did not start"
    run pipewire pipewire
    wait_for test -S "$dir/pipewire-0" || fail "PipeWire did not start"
    run wireplumber wireplumber
    run pipewire-pulse pipewire-pulse
    # Ready when PulseAudio clients see the sink as the default one.
    wait_for bash -c "PULSE_SERVER=unix:$dir/native pactl get-default-sink | grep -qx hvnull" \
        || fail "pipewire-pulse did not offer the sink"
    ;;
stop)
    stop
    ;;
*)
    echo "usage: pipewire-server.sh start|stop DIR" >&2
    exit 2
    ;;
esac
