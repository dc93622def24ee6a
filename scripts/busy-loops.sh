# Sourced: one busy loop a processor for a script's load, ended by their own PIDs when the script
# ends or is interrupted. start_busy LOOP starts them (LOOP: a command such as "yes"); stop_busy
# ends them.
busy=()
start_busy() {
    local _
    for _ in $(seq "$(nproc --all)"); do
        "$@" >/dev/null &
        busy+=($!)
    done
}
stop_busy() {
    local pid
    for pid in "${busy[@]}"; do
        kill "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
    done
    busy=()
}
trap stop_busy EXIT
trap 'stop_busy; exit 130' INT TERM
