#!/usr/bin/env bash
# scripts/compare-server-sound.sh as an ordinary desktop user would run the programs: without the
# right to set SCHED_FIFO, with the desktop's RealtimeKit (rtkit) on a system D-Bus, or without it.
# Run as root: it makes the user when missing (useradd), and for "rtkit" starts what a desktop has
# running (the system bus, polkitd, rtkit-daemon) where it is not, with a polkit rule that grants
# the user real time as a desktop grants the user of its active session; everything it started
# is stopped by its own PID afterwards and the rule removed. Not part of CI.
# Usage: scripts/server-sound-as-user.sh rtkit|none [compare-server-sound.sh's arguments]
# The application is HV_COMPARE_APP (default build/tests/harmovia_offline, not rebuilt).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
mode=${1:?usage: server-sound-as-user.sh rtkit|none [ARGS...]}
shift
user=${HV_SOUND_USER:-hvsound}
[ "$(id -u)" -eq 0 ] || { echo "server-sound-as-user: run as root" >&2; exit 2; }
id "$user" >/dev/null 2>&1 || useradd -m "$user"
if [ "$mode" = rtkit ] && ! command -v rtkit-daemon >/dev/null && [ ! -x /usr/libexec/rtkit-daemon ]; then
  DEBIAN_FRONTEND=noninteractive apt-get install -y -q rtkit
fi
app=$(realpath "${HV_COMPARE_APP:-build/tests/harmovia_offline}")
[ -x "$app" ] || { echo "server-sound-as-user: $app was not built" >&2; exit 1; }

started=()
bus_started=""
rule=/etc/polkit-1/rules.d/49-harmovia-sound-test-$user.rules
cleanup() {
  local pid
  for pid in "${started[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -f "$rule"
  [ -z "$bus_started" ] || rm -f /run/dbus/system_bus_socket /run/dbus/pid
}
trap cleanup EXIT

if [ "$mode" = rtkit ]; then
  # A bus that answers, or one of our own (a stopped bus leaves its socket and PID file behind).
  if ! dbus-send --system --print-reply --dest=org.freedesktop.DBus / org.freedesktop.DBus.GetId >/dev/null 2>&1; then
    mkdir -p /run/dbus
    rm -f /run/dbus/system_bus_socket /run/dbus/pid
    dbus-daemon --system --fork --print-pid=3 3>/tmp/hv-system-bus.pid
    started+=("$(cat /tmp/hv-system-bus.pid)")
    bus_started=1
  fi
  mkdir -p "$(dirname "$rule")"
  cat >"$rule" <<EOF
polkit.addRule(function(action, subject) {
    if (action.id.indexOf("org.freedesktop.RealtimeKit1.") == 0 && subject.user == "$user")
        return polkit.Result.YES;
});
EOF
  if ! pgrep -x polkitd >/dev/null; then
    /usr/lib/polkit-1/polkitd --no-debug >/tmp/hv-polkitd.log 2>&1 &
    started+=($!)
  fi
  if ! pgrep -x rtkit-daemon >/dev/null; then
    /usr/libexec/rtkit-daemon >/tmp/hv-rtkit.log 2>&1 &
    started+=($!)
  fi
  sleep 1
fi

details=$(runuser -u "$user" -- mktemp -d)/compare-server-sound.log
fifo=refused
runuser -u "$user" -- chrt -f 10 true 2>/dev/null && fifo=allowed
echo "as $user ($(id "$user")), RealtimeKit: $mode; SCHED_FIFO set by the user's own processes: $fifo"
runuser -u "$user" -- env HOME="$(getent passwd "$user" | cut -d: -f6)" HV_COMPARE_NO_BUILD=1 HV_COMPARE_APP="$app" \
  HV_COMPARE_DETAILS="$details" HV_COMPARE_PARTS="${HV_COMPARE_PARTS:-keys dry}" \
  HV_COMPARE_LOADS="${HV_COMPARE_LOADS:-idle busy}" HV_COMPARE_PROGRAMS="${HV_COMPARE_PROGRAMS:-harmovia vmpk}" \
  bash "$root/scripts/compare-server-sound.sh" "$@"
echo "(every press and the stream's own account in $details)"
