#!/usr/bin/env python3
"""A metronome as a listener hears it: the clicks in a recording of the sink's monitor (raw 32-bit
float mono at 48 kHz, as parec writes it with --format=float32le --channels=1 --raw).

A click starts where the level rises above -40 dBFS and 6 dB above the 50 ms before (a click rings
on under the next), and sounds until its level stays under -60 dBFS or the next begins. Printed:
the clicks found against the beats the recording's span holds at BPM; the spacing of their onsets
against 60/BPM s (median, the largest difference either way); a beat missed (a gap of 1.5 beats or
more) or doubled (one under half a beat); holes, runs of exact digital silence of 3 ms or more
inside a sounding click, which a ringing click never holds and a stream that ran dry leaves; and
the spread of the clicks' peaks (a click whose attack was lost peaks lower), beats and accents
told apart by their own levels.

Usage: metronome-clicks.py RECORDING BPM [SKIP_SECONDS=1]
Last line: "clicks found=… expected=… spacing_ms median=… worst_early=… worst_late=… missed=…
doubled=… holes=… longest_hole_ms=… peak_spread_db=…".
"""
import array
import math
import statistics
import sys

RATE = 48000


def dbfs(x):
    return 20 * math.log10(x) if x > 0 else -200.0


def clicks(samples):
    """(onset, end, peak) of each click. A click rings on under the next one, so an onset is a rise:
    a millisecond's peak above -40 dBFS and 6 dB above every millisecond of the 50 ms before,
    100 ms at least after the last onset."""
    block = RATE // 1000
    env = [max(abs(v) for v in samples[k:k + block])
           for k in range(0, len(samples) - block + 1, block)]
    on = 10 ** (-40 / 20)
    off = 10 ** (-60 / 20)
    onsets = []
    for b in range(len(env)):
        before = max(env[max(0, b - 50):b], default=0.0)
        if env[b] > on and env[b] > 2 * before and (not onsets or b - onsets[-1] >= 100):
            onsets.append(b)
    found = []
    for number, b in enumerate(onsets):
        limit = onsets[number + 1] if number + 1 < len(onsets) else len(env)
        # Sounding until 20 ms in a row under -60 dBFS, or the next click.
        last = b
        below = 0
        for k in range(b, limit):
            below = below + 1 if env[k] < off else 0
            if below >= 20:
                break
            if env[k] >= off:
                last = k
        # To the sample: the first of the millisecond before or this one above that rise.
        rise = max(on, 2 * max(env[max(0, b - 50):max(0, b - 1)], default=0.0))
        start = next((k for k in range(max(0, b - 1) * block, (b + 1) * block)
                      if abs(samples[k]) > rise), b * block)
        peak = max(env[b:min(limit, b + 50)])
        found.append((start, (last + 1) * block, peak))
    return found


def holes(samples, start, end):
    """Lengths in frames of runs of exact zeros of 3 ms or more in [start, end)."""
    shortest = int(0.003 * RATE)
    runs = []
    run = 0
    for k in range(start, end):
        if samples[k] == 0.0:
            run += 1
        else:
            if run >= shortest:
                runs.append(run)
            run = 0
    if run >= shortest:
        runs.append(run)
    return runs


def main():
    if len(sys.argv) < 3:
        print(__doc__[__doc__.index("Usage:"):].strip(), file=sys.stderr)
        return 2
    data = array.array("f")
    with open(sys.argv[1], "rb") as f:
        data.frombytes(f.read())
    bpm = float(sys.argv[2])
    skip = int(float(sys.argv[3] if len(sys.argv) > 3 else 1) * RATE)
    samples = data[skip:]
    beat = RATE * 60.0 / bpm
    found = clicks(samples)
    if len(found) < 2:
        print(f"clicks found={len(found)} expected=? (fewer than two clicks)")
        return 1
    onsets = [c[0] for c in found]
    gaps = [b - a for a, b in zip(onsets, onsets[1:])]
    missed = sum(1 for g in gaps if g >= 1.5 * beat)
    doubled = sum(1 for g in gaps if g < 0.5 * beat)
    regular = [g for g in gaps if 0.5 * beat <= g < 1.5 * beat]
    diffs = [(g - beat) * 1000.0 / RATE for g in regular]
    expected = int(round((onsets[-1] - onsets[0]) / beat)) + 1
    all_holes = []
    for number, (onset, end, _) in enumerate(found):
        for h in holes(samples, onset, end):
            all_holes.append(h)
            print(f"click {number + 1} at {(onset + skip) / RATE:.3f} s: "
                  f"a hole of {h * 1000.0 / RATE:.1f} ms")
    for number, g in enumerate(gaps):
        if g >= 1.5 * beat or g < 0.5 * beat:
            print(f"after click {number + 1} at {(onsets[number] + skip) / RATE:.3f} s: the next came "
                  f"{g * 1000.0 / RATE:.1f} ms later")
    # Accented and plain clicks have levels of their own: split at the widest step between
    # levels where it is over 2 dB, and the spread taken within each group.
    peaks = sorted(dbfs(c[2]) for c in found)
    steps = [(peaks[k] - peaks[k - 1], k) for k in range(1, len(peaks))]
    widest, cut = max(steps)
    groups = [peaks[:cut], peaks[cut:]] if widest > 2.0 else [peaks]
    spread = max(max(g) - min(g) for g in groups)
    median = statistics.median(diffs) if diffs else float("nan")
    print(f"clicks found={len(found)} expected={expected} spacing_ms median={median:+.2f} "
          f"worst_early={min(diffs, default=0):+.2f} worst_late={max(diffs, default=0):+.2f} "
          f"missed={missed} doubled={doubled} holes={len(all_holes)} "
          f"longest_hole_ms={max(all_holes, default=0) * 1000.0 / RATE:.1f} "
          f"peak_spread_db={spread:.2f}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
