#!/usr/bin/env bash
# Checks the libraries' layering: the application object's header is included only by the
# application's own folder and the executable (tests aside), and no library links, directly or
# through others, one that links it back (each library reaches only the headers of those it
# links, so this also holds for includes and calls).
set -euo pipefail
cd "$(dirname "$0")/.."

status=0
mapfile -t reaching < <(git ls-files -- '*.cpp' '*.h' | grep -v '^app/\|^tests/\|^main\.cpp$' \
  | xargs grep -l '#include "app/App.h"' || true)
if [ "${#reaching[@]}" -gt 0 ]; then
  echo "check-layers: these files include app/App.h; hand them the services they use instead:" >&2
  printf '  %s\n' "${reaching[@]}" >&2
  status=1
fi

python3 - "$(git ls-files -- '*CMakeLists.txt' | grep -v '^tests/')" <<'PY' || status=1
import re, sys

links = {}
for path in sys.argv[1].split():
    text = re.sub(r'#[^\n]*', '', open(path).read())
    for target, body in re.findall(r'target_link_libraries\(\s*(hv_\w+)(.*?)\)', text, re.S):
        links.setdefault(target, set()).update(t for t in re.findall(r'\bhv_\w+\b', body) if t != target)

# A depth-first walk that reports the first loop it meets.
state = {}
def walk(node, path):
    state[node] = 'open'
    for nxt in sorted(links.get(node, ())):
        if state.get(nxt) == 'open':
            loop = path[path.index(nxt):] + [nxt]
            print('check-layers: the libraries link in a loop: ' + ' -> '.join(loop), file=sys.stderr)
            sys.exit(1)
        if nxt not in state:
            walk(nxt, path + [nxt])
    state[node] = 'done'

for target in sorted(links):
    if target not in state:
        walk(target, [target])
print(f'check-layers: {len(links)} libraries link without a loop.')
PY
[ "$status" -eq 0 ] && echo "check-layers: app/App.h is included only by app/ and main.cpp."
exit "$status"
