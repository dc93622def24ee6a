#!/bin/bash
# start_own_x (tests/support/own-x.sh, run by sh as with-x.sh runs it) against X servers that
# misbehave (tests/support/fake-xvfb.sh first on PATH): one that takes a display and answers
# nothing is ended and another started, each retry said, and the caller gets a server that
# answers; one that never comes up ends in the harness's own failure, said plainly, within the
# bound; no stalled server outlives its try.
set -u
here=$(cd "$(dirname "$0")" && pwd)
real=$(command -v Xvfb) || { echo "SKIP: no Xvfb"; exit 77; }
work=$(mktemp -d)
cleanup() {
  cat "$work"/*/stalled 2>/dev/null | while read -r p; do kill -KILL "$p" 2>/dev/null; done
  rm -rf "$work"
}
trap cleanup EXIT
export HV_REAL_XVFB=$real HV_OWN_X_SECONDS=4 HV_TEST_NAME=a_test
failed=0

# Waits (5 s at most) until process $1 has ended: gone, or a zombie not yet reaped.
gone() {
  local by=$((SECONDS + 5))
  while [ -e "/proc/$1" ] && [ "$(cut -d ' ' -f 3 "/proc/$1/stat" 2>/dev/null)" != Z ]; do
    [ "$SECONDS" -lt "$by" ] || return 1
    sleep 0.05
  done
}

# name mode bad_starts tries expected_status expected_starts expected_retries expected_text
cases=(
  "stalls_once     stall 1 3 0 2 1 answered"
  "stalls_always   stall 9 2 1 2 1 FAIL: the test's X server did not start (a_test): took display :[0-9]* but answered no request within 4 s, and was ended (try 2 of 2)"
  "fails_at_start  exit  9 3 1 3 2 FAIL: the test's X server did not start (a_test): ended (status 1) before it answered (try 3 of 3)"
)
for row in "${cases[@]}"; do
  read -r name mode bad tries want_status want_starts want_retries want_text <<<"$row"
  dir=$work/$name
  mkdir -p "$dir/bin"
  printf '#!/bin/sh\nexec sh %s "$@"\n' "$here/fake-xvfb.sh" >"$dir/bin/Xvfb"
  chmod +x "$dir/bin/Xvfb"
  # Into a file: a server left behind would hold a pipe open.
  PATH="$dir/bin:$PATH" HV_FAKE_X_DIR=$dir HV_FAKE_X_MODE=$mode HV_FAKE_X_BAD=$bad HV_OWN_X_TRIES=$tries \
    sh -c '. "$1/own-x.sh"
           start_own_x 640x480x24 "$2" || exit 1
           timeout 10 xprop -root >/dev/null && echo answered
           stop_own_x' sh "$here" "$dir" >"$dir/out" 2>&1
  status=$?
  out=$(cat "$dir/out")
  echo "--- $name: status $status"
  echo "$out"
  problem=
  [ "$status" -eq "$want_status" ] || problem="$problem status $status, not $want_status;"
  starts=$(cat "$dir/starts" 2>/dev/null || echo 0)
  [ "$starts" -eq "$want_starts" ] || problem="$problem $starts starts, not $want_starts;"
  retries=$(grep -c "; starting another$" <<<"$out")
  [ "$retries" -eq "$want_retries" ] || problem="$problem $retries retries said, not $want_retries;"
  grep -q -- "$want_text" <<<"$out" || problem="$problem no line \"$want_text\";"
  for p in $(cat "$dir/stalled" 2>/dev/null); do
    gone "$p" || problem="$problem stalled server $p still there 5 s after its try;"
  done
  if [ -n "$problem" ]; then
    echo "FAIL: $name:$problem"
    failed=1
  fi
done
[ "$failed" -eq 0 ] && echo ok
exit "$failed"
