# Pieces the side-by-side comparisons share (sourced by compare-startup.sh and
# compare-server-sound.sh): an X display of the script's own, one busy loop a core, the load.

# Starts Xvfb on a free display as the tests do (tests/support/own-x.sh), its PID in xvfb_pid and
# DISPLAY set for it; ends the script when none comes up. Usage: own_x_display WORK_DIR
own_x_display() {
  # shellcheck source=../tests/support/own-x.sh
  . tests/support/own-x.sh
  start_own_x 1600x1200x24 "$1" >&2 || exit 1
  xvfb_pid=$own_x_pid
}

# One busy loop a core (their PIDs in busy_pids), and their end; extra_load is what they add to
# the load average, which a pass's bound allows for.
busy() {
  for _ in $(seq "$(nproc)"); do ( while :; do :; done ) & busy_pids+=($!); done
  sleep 5 # the load average follows
  extra_load=$(nproc)
}
unbusy() { kill "${busy_pids[@]}" 2>/dev/null || true; wait "${busy_pids[@]}" 2>/dev/null || true; busy_pids=(); extra_load=0; }

load_of() { cut -d' ' -f1-3 /proc/loadavg; }

# VMPK's settings in HOME: its FluidSynth output on DRIVER with FONT, and further lines of that
# group as given. Usage: vmpk_settings HOME DRIVER FONT [KEY=VALUE...]
vmpk_settings() {
  local home=$1 driver=$2 font=$3
  shift 3
  mkdir -p "$home/.config/vmpk.sourceforge.net"
  {
    printf '[Connections]\nInputDriver=\nOutputDriver=FluidSynth\nOutPort=FluidSynth\n\n'
    printf '[FluidSynth]\nAudioDriver=%s\nInstrumentsDefinition=%s\n' "$driver" "$font"
    [ $# -eq 0 ] || printf '%s\n' "$@"
  } > "$home/.config/vmpk.sourceforge.net/VMPK.conf"
}
