#!/usr/bin/env bash
# Installs the Debian packages Harmovia needs. Usage: scripts/install-deps.sh [--tests] [--package]
# Without options: what building and running the application need (scripts/run.sh). --tests adds
# what the tests, the layout check and the benchmarks need (scripts/test.sh, scripts/bench.sh);
# --package adds what making and checking the Debian package needs (scripts/package.sh).
# Only what is missing is installed; safe to run again. Works as root or through sudo.
# A new package goes on a line of its own into the list of the purpose it serves.
set -euo pipefail

# Building and running: compiler, libraries, the soundfont and what the player loads at run time.
build_run=(
  build-essential
  cmake
  pkg-config
  ccache
  qt6-base-dev
  qt6-base-dev-tools
  libgl-dev
  qt6-multimedia-dev
  gstreamer1.0-plugins-base
  gstreamer1.0-plugins-good
  gstreamer1.0-plugins-ugly
  gstreamer1.0-libav
  gstreamer1.0-pulseaudio
  libsqlcipher-dev
  libssl-dev
  libcurl4-openssl-dev
  libpulse-dev
  libpipewire-0.3-dev
  libdbus-1-dev
  libfluidsynth-dev
  timgm6mb-soundfont
  librtmidi-dev
  libasound2-dev
  libjack-jackd2-dev
)
# The tests and benchmarks: test libraries, their own sound and JACK servers, a virtual X
# server and its tools, the validators of the installed files, the layout check, and
# the reader of printed pages (pdftotext), the encoder of the player's test files (ffmpeg), and
# a synthesiser to run beside the application on the same JACK server (fluidsynth), and gdb, with
# which the tests' watchdog prints the stacks of a test that runs out of time.
tests=(
  libgtest-dev
  libgmock-dev
  googletest
  zlib1g-dev
  libbenchmark-dev
  pulseaudio
  pulseaudio-utils
  pipewire
  pipewire-bin
  wireplumber
  pipewire-pulse
  pipewire-jack
  dbus-daemon
  jackd2
  xvfb
  xauth
  xdotool
  libx11-dev
  libxtst-dev
  openbox
  icewm
  wmctrl
  x11-utils
  desktop-file-utils
  appstream
  file
  man-db
  clang-format
  poppler-utils
  ffmpeg
  fluidsynth
  gdb
)
# The Debian package: dpkg-shlibdeps and file (cpack), lintian.
package=(
  dpkg-dev
  file
  lintian
)

packages=("${build_run[@]}")
for option in "$@"; do
  case "$option" in
  --tests) packages+=("${tests[@]}") ;;
  --package) packages+=("${package[@]}") ;;
  *) echo "usage: scripts/install-deps.sh [--tests] [--package]" >&2; exit 2 ;;
  esac
done

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: all packages present."
  exit 0
fi

if [ "$(id -u)" -eq 0 ]; then
  sudo_cmd=()
elif command -v sudo >/dev/null 2>&1; then
  sudo_cmd=(sudo)
else
  echo "install-deps: these packages are missing and neither root nor sudo is available:" >&2
  echo "  ${missing[*]}" >&2
  exit 1
fi

echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
if ! "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q; then
  echo "install-deps: 'apt-get update' failed; check the network and the apt sources." >&2
  exit 1
fi
if ! "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"; then
  echo "install-deps: could not install: ${missing[*]}" >&2
  exit 1
fi
echo "install-deps: done."
