# Sourced by the test servers' scripts. stop_by_pidfile stops the process whose PID the file holds (waiting up to
# 5 s for it to end, then killing it, so that no server outlives its run to block the next one
# of the same name) and removes the file. Only that process is ever signalled.
stop_by_pidfile() {
    local pidfile=$1 pid
    [ -f "$pidfile" ] || return 0
    pid=$(cat "$pidfile")
    if kill -0 "$pid" 2>/dev/null; then
        kill "$pid"
        for _ in $(seq 50); do
            kill -0 "$pid" 2>/dev/null || break
            sleep 0.1
        done
        kill -0 "$pid" 2>/dev/null && kill -9 "$pid" 2>/dev/null
    fi
    rm -f "$pidfile"
}

# A server's folder made afresh for a start; the last server's logs stay beside it, in
# DIR.previous, until the next start: a test that stops and starts the server again (an outage)
# would otherwise take the logs of what failed before it.
fresh_server_dir() {
    local dir=$1
    rm -rf "$dir.previous"
    mkdir -p "$dir.previous"
    mv "$dir"/*.log "$dir.previous/" 2>/dev/null || true
    rm -rf "$dir"
}
