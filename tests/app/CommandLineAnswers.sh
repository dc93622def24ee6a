#!/bin/sh
# The real executable answers --help and --version (status 0, stdout only) and wrong arguments
# (status 2, stderr only) with no display and leaves nothing behind in an empty home: no
# settings folder, no favourites folder.
# Usage: CommandLineAnswers.sh <harmovia>
set -u
app=$1
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export HOME="$home/home" XDG_DATA_HOME="$home/home/.local/share" XDG_CONFIG_HOME="$home/home/.config"
export XDG_RUNTIME_DIR="$home/run" QT_QPA_PLATFORM=xcb
unset DISPLAY WAYLAND_DISPLAY
mkdir -p "$HOME" && mkdir -m 0700 "$XDG_RUNTIME_DIR"
failed=0
check() { # expected-status stdout-pattern stderr-pattern arguments...
  want=$1 out_pattern=$2 err_pattern=$3
  shift 3
  "$app" "$@" >"$home/out" 2>"$home/err"
  got=$?
  if [ "$got" -ne "$want" ]; then echo "harmovia $*: status $got, expected $want"; cat "$home/err"; failed=1; fi
  for stream in out err; do
    eval pattern=\$${stream}_pattern
    if [ -z "$pattern" ]; then
      [ -s "$home/$stream" ] && { echo "harmovia $*: unexpected std$stream:"; cat "$home/$stream"; failed=1; }
    else
      grep -q -- "$pattern" "$home/$stream" || { echo "harmovia $*: std$stream lacks '$pattern':"; cat "$home/$stream"; failed=1; }
    fi
  done
}
check 0 '^FluidSynth [0-9]' '' --version
check 0 '^Qt [0-9]' '' -v
check 0 '^Usage: ' '' --help
check 2 '' '^Usage: ' --no-such-option
check 2 '' 'not opened: song.mid' song.mid
left=$(find "$home/home" -mindepth 1 | head -n 5)
[ -z "$left" ] || { echo "left behind in the home folder: $left"; failed=1; }
exit "$failed"
