#!/usr/bin/env bash
# Runs a test's command and, when the test's time is nearly up, says what it was doing: the
# GoogleTest case last begun (tests/support/WatchedCases.h writes it to HV_TEST_CASE_FILE) and,
# for every process of the test, its command line and each thread's stack (gdb), so that a hang
# seen once can be read. It only reports: ctest still ends the test at its time-out.
# The command runs in the foreground, in ctest's process group: the terminal's signals reach it
# as before, and its exit status comes back, a death by a signal as the same signal.
# HV_TEST_NAME and HV_TEST_TIMEOUT (the test's ctest TIMEOUT in seconds) are set from the test's
# own properties by hv_watch_tests (cmake/HarmoviaTesting.cmake); without a time-out the command
# just runs. Usage: watchdog.sh COMMAND [ARG...]
set -u
name=${HV_TEST_NAME:-$(basename "$1")}
timeout=${HV_TEST_TIMEOUT:-0}
# The report must be out before ctest's SIGKILL: a tenth of the time, 10 s at least, 30 at most
# (gdb attaches to every process at once; each takes a few seconds to read its libraries).
margin=$((timeout / 10))
((margin < 10)) && margin=10
((margin > 30)) && margin=30
started=$SECONDS
top=$$
work=$(mktemp -d "${TMPDIR:-/tmp}/hv-watchdog.XXXXXX")
export HV_TEST_CASE_FILE=$work/case

# A process's parent, from /proc/PID/stat (after the command name, which may hold spaces).
parent_of() {
    local stat fields
    read -r stat 2>/dev/null <"/proc/$1/stat" || return 1
    read -r -a fields <<<"${stat##*) }"
    echo "${fields[1]}"
}

# The test's processes, parents before their children: the wrapper's descendants but those of
# the watcher (it runs gdb), whose PID is the argument.
test_processes() {
    local -A children
    local dir stat fields
    for dir in /proc/[0-9]*; do
        read -r stat 2>/dev/null <"$dir/stat" || continue
        read -r -a fields <<<"${stat##*) }"
        children[${fields[1]}]+=" ${dir#/proc/}"
    done
    descendants "$top" "$1"
}

# descendants PID SKIP, with test_processes' children.
descendants() {
    local child
    for child in ${children[$1]:-}; do
        [ "$child" = "$2" ] && continue
        echo "$child"
        descendants "$child" "$2"
    done
}

# Command line, state and what each thread waits in; gdb's stacks but for shells, whose
# children are listed after them.
describe() {
    local pid=$1 out=$2 exe cmdline task
    cmdline=$(tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null) || return
    exe=$(basename "$(readlink "/proc/$pid/exe" 2>/dev/null)")
    {
        echo "watchdog: process $pid (parent $(parent_of "$pid")," \
            "$(sed -n 's/^State:\s*//p' "/proc/$pid/status" 2>/dev/null)): $cmdline"
        case $exe in
        bash | sh | dash) echo "  (a shell; waits in $(cat "/proc/$pid/wchan" 2>/dev/null))" ;;
        *)
            # From the first thread's stack on: what gdb says as it attaches is no help.
            if timeout -k 2 $((margin - 5)) gdb -p "$pid" -batch -nx -q -iex 'set debuginfod enabled off' \
                -ex 'set pagination off' -ex 'thread apply all bt' </dev/null >"$out.gdb" 2>&1; then
                sed -n '/^Thread /,$p' "$out.gdb" | grep -v '^\[Inferior 1 .* detached\]'
            else
                cat "$out.gdb"
                echo "  gdb did not read its stacks; each thread's wait channel:"
                for task in /proc/"$pid"/task/*; do
                    echo "  thread ${task##*/} $(cat "$task/comm" 2>/dev/null): $(cat "$task/wchan" 2>/dev/null)"
                done
            fi
            ;;
        esac
    } >"$out"
}

report() {
    local pids pid self=$BASHPID
    echo "watchdog: $name still running after $((SECONDS - started)) s (its time-out: $timeout s)"
    if [ -s "$HV_TEST_CASE_FILE" ]; then
        echo "watchdog: last GoogleTest case: $(cat "$HV_TEST_CASE_FILE")"
    else
        echo "watchdog: no GoogleTest case begun"
    fi
    pids=$(test_processes "$self")
    for pid in $pids; do
        describe "$pid" "$work/$pid.txt" &
    done
    wait
    for pid in $pids; do
        cat "$work/$pid.txt" 2>/dev/null
    done
    echo "watchdog: end of report on $name, $((SECONDS - started)) s after its start; ctest ends it at its time-out"
    rm -rf "$work" # the clean-up below does not run after ctest's SIGKILL
}

# Reports at the test's deadline less the margin. Its sleep ends with it, whatever ends it: ctest
# waits for every holder of the test's output to let go.
watch() {
    local sleeper
    sleep $((timeout - margin)) &
    sleeper=$!
    trap 'kill "$sleeper" 2>/dev/null; exit 0' TERM INT HUP QUIT
    wait "$sleeper" || exit 0
    kill -0 "$top" 2>/dev/null && report >&2
}

watcher=
if ((timeout > margin)); then
    watch &
    watcher=$!
fi
# Caught, so that the clean-up below runs once the command ended of them.
trap : INT TERM HUP QUIT
"$@"
status=$?
if [ -n "$watcher" ]; then
    kill "$watcher" 2>/dev/null
    wait "$watcher" 2>/dev/null
fi
rm -rf "$work"
# 128 + N is how the shell tells a death by signal N: end of the same signal, so that ctest
# names it as without the watchdog. Not the stop signals, nor those whose default is to go on.
if ((status > 128 && status < 160)); then
    signal=$((status - 128))
    case $signal in
    17 | 18 | 19 | 20 | 21 | 22 | 23 | 28) ;;
    *)
        ulimit -c 0
        trap - "$signal"
        kill -s "$signal" "$$"
        ;;
    esac
fi
exit "$status"
