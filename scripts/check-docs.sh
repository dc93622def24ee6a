#!/usr/bin/env bash
# Checks that the docs (README.md and docs/*.md) name only what the tree has: every repository
# path (`sound/JackClient.cpp`, `platform/HeldKeys` without its extension, `tests/support/`), every
# bare source file name in backticks, every link to a file, and every name in backticks that is
# the project's own code (a CamelCase class or function, `hv::` names, `HV_` settings, `hv_`
# libraries, `test_` and `bench_` executables) must be found in the tracked files other than the
# docs themselves. Names of Qt, JACK, FluidSynth, the C library and the system are not checked.
# docs/performance-history.md records measurements under the names of their day, some since gone;
# only its links are checked.
set -euo pipefail
cd "$(dirname "$0")/.."

docs=(README.md docs/*.md)
python3 - "${docs[@]}" <<'PY'
import os, re, subprocess, sys

tracked = subprocess.run(['git', 'ls-files', '-z'], capture_output=True, check=True,
                         text=True).stdout.split('\0')
tracked = [f for f in tracked if f]
files = set(tracked)
folders = {os.path.dirname(f) for f in tracked}
for f in list(folders):
    while f:
        f = os.path.dirname(f)
        folders.add(f)
stems = {os.path.splitext(f)[0] for f in tracked}
basenames = {os.path.basename(f) for f in tracked}
tops = sorted({f.split('/')[0] for f in tracked if '/' in f}, key=len, reverse=True)

# Every word of the tracked files other than the docs: a name the docs give as the project's
# own must be there.
def is_doc(f):
    return f == 'README.md' or (f.startswith('docs/') and f.endswith('.md'))
source = [f for f in tracked if not is_doc(f) and not f.endswith('.png')]
words = set()
for f in source:
    try:
        with open(f, encoding='utf-8', errors='replace') as handle:
            words.update(re.findall(r'[A-Za-z_][A-Za-z0-9_]*', handle.read()))
    except (IsADirectoryError, FileNotFoundError):
        pass

def path_exists(name):
    name = name.rstrip('/')
    return name in files or name in folders or name in stems

# Prefixes of the libraries' names: Qt's classes and macros, JACK's, FluidSynth's, libpulse's,
# PipeWire's, X11's.
other_prefix = re.compile(r'^(Q[A-Z]|Q_|q[A-Z]|jack_|fluid_|pa_|pw_|X[A-Z][a-z]|std$)')
# Class-like: a capital and lower case letters (`App`, `SoundEngine`, `Midi_Framework`), or lower
# case then a capital (`wMain`, `messageReceived`).
camel = re.compile(r'^(?:[A-Z][a-z0-9]+|[a-z][a-z0-9]*[A-Z])[A-Za-z0-9_]*$')
code_name = re.compile(r'^[A-Za-z_][A-Za-z0-9_]*(?:(?:::|\.)[A-Za-z_~][A-Za-z0-9_]*)*(?:\(\))?$')
settings_and_targets = re.compile(r'^(?:HV_[A-Z0-9_]+|hv_[a-z0-9_]+|test_[a-z0-9_]+|'
                                  r'bench_[a-z0-9_]+)$')
source_file = re.compile(r'^[A-Za-z0-9_+-]+\.(?:cpp|h|c|sh|py|cmake|in)$')
top_path = re.compile(r'(?<![A-Za-z0-9_./~-])((?:' + '|'.join(re.escape(t) for t in tops)
                      + r')/[A-Za-z0-9_.+/-]*)')

missing = []
checked = 0
def report(doc, line, kind, name):
    missing.append(f'{doc}:{line}: {kind} `{name}`')

for doc in sys.argv[1:]:
    text = open(doc, encoding='utf-8').read()
    here = os.path.dirname(doc)
    line_of = lambda pos: text.count('\n', 0, pos) + 1

    # Links to files of the tree, relative to the doc.
    for m in re.finditer(r'\]\(([^)\s]+)\)', text):
        target = m.group(1).split('#')[0]
        if not target or re.match(r'^[a-z]+:', target):
            continue
        if not path_exists(os.path.normpath(os.path.join(here, target))):
            report(doc, line_of(m.start()), 'link', m.group(1))

    if doc == 'docs/performance-history.md':
        continue

    # Paths of the tree anywhere in the text, code or prose.
    for m in top_path.finditer(text):
        name = m.group(1).rstrip('.')
        checked += 1
        if not path_exists(name):
            report(doc, line_of(m.start()), 'path', name)

    # Names in backticks (a span may run over a line's end, not over a paragraph's), outside
    # fenced blocks.
    prose = re.sub(r'^```.*?^```', lambda b: re.sub(r'[^\n]', ' ', b.group(0)), text,
                   flags=re.S | re.M)
    for m in re.finditer(r'`((?:[^`\n]|\n(?![ \t]*\n))+)`', prose):
        span = m.group(1).strip()
        where = line_of(m.start())
        if source_file.match(span):
            if span not in basenames:
                report(doc, where, 'file', span)
            continue
        if not code_name.match(span):
            continue
        parts = re.split(r'::|\.', span.replace('()', ''))
        if other_prefix.match(parts[0]):
            continue
        own = parts[0] in ('hv', 'hvx')
        for part in parts:
            if part in ('hv', 'hvx', 'test'):
                continue
            if other_prefix.match(part):
                break
            if not (own or camel.match(part) or settings_and_targets.match(part)):
                continue
            checked += 1
            # A name that ends in '_' is a prefix (`Pref_`: every setting's field).
            if part not in words and not (part.endswith('_')
                                          and any(w.startswith(part) for w in words)):
                report(doc, where, 'name', span if part == span else f'{part}` in `{span}')

if missing:
    print('check-docs: the docs name what the tree does not have:', file=sys.stderr)
    for line in missing:
        print('  ' + line, file=sys.stderr)
    sys.exit(1)
print(f'check-docs: the {checked} paths and names the docs give are in the tree')
PY
