#!/usr/bin/env bash
# Builds the Debian package from the optimised build (the one scripts/bench.sh makes) and checks
# that it holds every installed file. The package lands in build-release/harmovia_<version>_<arch>.deb;
# install it with `sudo apt install ./build-release/harmovia_*.deb`.
# Usage: scripts/package.sh
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh --release
cd build-release
rm -f harmovia_*.deb
cpack -G DEB >cpack.log 2>&1 || { cat cpack.log; echo "package: cpack failed" >&2; exit 1; }
deb=$(ls harmovia_*.deb)
id=$(sed -n 's/^HV_APP_ID:[A-Z]*=//p' CMakeCache.txt)
[ -n "$id" ] || { echo "package: no HV_APP_ID in $PWD/CMakeCache.txt" >&2; exit 1; }
dpkg-deb --contents "$deb" | awk '{print $6}' | sed 's|^\./|/|' | grep -v '/$' | sort >contents.txt
missing=0
for path in /usr/bin/harmovia "/usr/share/applications/$id.desktop" "/usr/share/metainfo/$id.metainfo.xml" \
  "/usr/share/icons/hicolor/scalable/apps/$id.svg" /usr/share/man/man1/harmovia.1.gz; do
  grep -qx "$path" contents.txt || { echo "package: $deb lacks $path" >&2; missing=1; }
done
for size in 16 24 32 48 64 128 256; do
  grep -qx "/usr/share/icons/hicolor/${size}x${size}/apps/$id.png" contents.txt \
    || { echo "package: $deb lacks the ${size}x${size} icon" >&2; missing=1; }
done
dpkg-deb --field "$deb" Depends | grep -q "sf2-soundfont-gm" || { echo "package: no soundfont dependency" >&2; missing=1; }
[ "$missing" = 0 ] || exit 1
echo "package: $PWD/$deb ($(du -k "$deb" | cut -f1) KiB; installed size $(dpkg-deb --field "$deb" Installed-Size) KiB)"
dpkg-deb --field "$deb" Package Version Architecture Depends Recommends
cat contents.txt
