#!/bin/sh
# Starts the real executable on a virtual X server with an empty home folder, waits for its
# main window, closes it as a window manager would, and expects the settings file and the
# favourites folder to exist and the process to end with status 0.
# Usage: LaunchOnX.sh <harmovia> <hv_close_window>
set -u
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export HOME="$home" XDG_DATA_HOME="$home/.local/share" XDG_CONFIG_HOME="$home/.config" XDG_CACHE_HOME="$home/.cache"
export QT_QPA_PLATFORM=xcb

xvfb-run -a sh -c '
  "$1" &
  pid=$!
  win=$(timeout 60 xdotool search --sync --onlyvisible --name "^Harmovia\$" | head -n 1)
  if [ -z "$win" ]; then echo "no main window appeared"; kill "$pid"; exit 1; fi
  # A close request that arrives while the window is still being set up can go unseen
  # (slow builds): ask again, for the window shown at that moment, until the process ends.
  attempt=0
  while kill -0 "$pid" 2>/dev/null; do
    attempt=$((attempt + 1))
    if [ "$attempt" -gt 20 ]; then echo "still running after the window was closed"; kill "$pid"; exit 1; fi
    win=$(xdotool search --onlyvisible --name "^Harmovia\$" | head -n 1)
    [ -n "$win" ] && "$2" "$win"
    n=0
    while kill -0 "$pid" 2>/dev/null && [ "$n" -lt 30 ]; do n=$((n + 1)); sleep 0.1; done
  done
  wait "$pid"
  status=$?
  echo "exit status $status"
  exit "$status"
' launch "$1" "$2"
status=$?
[ "$status" -eq 0 ] || exit "$status"
[ -f "$XDG_DATA_HOME/com.Quorvane.Harmovia/HarmoviaDb.pref" ] || { echo "no settings file"; exit 1; }
[ -d "$home/Documents/Harmovia Favorites" ] || { echo "no favourites folder"; exit 1; }
exit 0
