#!/usr/bin/env bash
# Builds the Debian package from the optimised build of the application alone (no tests or
# benchmarks) and checks it: it holds every installed file, lintian finds no error in it, and its
# executable's --version names the package's version. The package lands in
# build-release/harmovia_<version>_<arch>.deb; install it (as root, or with sudo) with
# `apt install ./build-release/harmovia_*.deb`.
# Usage: scripts/package.sh
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh --package
bash scripts/build.sh --release --app
cd build-release
# The folder may hold test executables of an earlier scripts/bench.sh; this build has no target for them.
if cmake --build . --target help | grep -Eq '^\.\.\. (test|bench)_'; then
  echo "package: the build of the package holds test or benchmark targets" >&2
  exit 1
fi
rm -f harmovia_*.deb
cpack -G DEB >cpack.log 2>&1 || { cat cpack.log; echo "package: cpack failed" >&2; exit 1; }
deb=$(ls harmovia_*.deb)
id=$(sed -n 's/^HV_APP_ID:[A-Z]*=//p' CMakeCache.txt)
[ -n "$id" ] || { echo "package: no HV_APP_ID in $PWD/CMakeCache.txt" >&2; exit 1; }
dpkg-deb --contents "$deb" | awk '{print $6}' | sed 's|^\./|/|' | grep -v '/$' | sort >contents.txt
missing=0
for path in /usr/bin/harmovia "/usr/share/applications/$id.desktop" "/usr/share/metainfo/$id.metainfo.xml" \
  "/usr/share/icons/hicolor/scalable/apps/$id.svg" /usr/share/man/man1/harmovia.1.gz \
  /usr/share/doc/harmovia/copyright /usr/share/doc/harmovia/changelog.gz; do
  grep -qx "$path" contents.txt || { echo "package: $deb lacks $path" >&2; missing=1; }
done
for size in 16 24 32 48 64 128 256; do
  grep -qx "/usr/share/icons/hicolor/${size}x${size}/apps/$id.png" contents.txt \
    || { echo "package: $deb lacks the ${size}x${size} icon" >&2; missing=1; }
done
dpkg-deb --field "$deb" Depends | grep -q "sf2-soundfont-gm" || { echo "package: no soundfont dependency" >&2; missing=1; }

# The packaged executable names the package's version.
version=$(dpkg-deb --field "$deb" Version)
rm -rf unpacked && dpkg-deb -x "$deb" unpacked
said=$(QT_QPA_PLATFORM=offscreen ./unpacked/usr/bin/harmovia --version | head -n 1)
[ "$said" = "Harmovia $version" ] || { echo "package: harmovia --version says '$said', the package $version" >&2; missing=1; }
grep -q "<release version=\"$version\"" "unpacked/usr/share/metainfo/$id.metainfo.xml" \
  || { echo "package: the metainfo has no release $version" >&2; missing=1; }

# lintian: errors fail, warnings are listed.
lintian --fail-on error --display-info "$deb" >lintian.log 2>&1 || { cat lintian.log; echo "package: lintian found errors" >&2; missing=1; }
[ "$missing" = 0 ] || exit 1
echo "package: $PWD/$deb ($(du -k "$deb" | cut -f1) KiB; installed size $(dpkg-deb --field "$deb" Installed-Size) KiB)"
dpkg-deb --field "$deb" Package Version Architecture Maintainer Depends Recommends
cat contents.txt
echo "lintian: ${version}: $(grep -c '^E:' lintian.log) errors, $(grep -c '^W:' lintian.log) warnings"
cat lintian.log
