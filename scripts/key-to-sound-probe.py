#!/usr/bin/env python3
"""Key to sound through a PulseAudio server (PulseAudio, or PipeWire's pipewire-pulse), as a
musician hears it: a press on a program's keyboard with xdotool against the moment its note
reaches the server's null sink "hvnull", recorded from the sink's monitor.

Each chunk parec hands over is stamped with the monotonic clock as it arrives; the recording's
frame n was played at offset + n / rate, where offset is the earliest of (arrival - frames so far
/ rate) over the chunks that arrived within 3 s of the press (the least delayed chunk near it). A press's note starts at its first sample
above -40 dBFS, and 12 dB above the last note's tail in the 50 ms before, from 20 ms before the
press on. The press is sent from this process through the X server's XTEST extension, followed by
a round trip (XSync): the X server has handed the press on by the round trip's reply, so its moment
is the middle of that span, known to half its length. (A press by running xdotool each time was
known only to half of xdotool's whole run, 40 ms on a busy machine, most of it the program's start.)

A dropout is a run of exact digital silence (3 ms or more) inside a sounding note: from a note's
onset to the last sample still above -60 dBFS, 50 ms before the next press at the latest. A ringing note never holds
exact zeros; a stream that ran dry, or a graph cycle lost, leaves them.

With --note=MIDI (the note the pressed key plays), the note is found by its fundamental, so that
other sound (a metronome's clicks, a favourite playing in other bands) is not taken for it: the
level at that one frequency over the last 40 ms (a sliding single-frequency sum, as Goertzel's)
must rise above 4 times its median in the 100 ms before the press (and above a floor no click
reaches) and stay there, unbroken, for 65 ms, which a click's rise does not. That level rises a
few milliseconds after the note's first samples (a fundamental still growing): those are then
found back from there, at most 15 ms and past a hole of up to 6 ms, above -40 dBFS and 12 dB
above what sounded before, as without --note. Exact silence then counts only from the note's
start to where its band first falls back to the floor (the silence between clicks is no hole).
--both prints both readings of each press, for recordings where nothing else plays. With
--watch=HZ (a steady tone that plays throughout, such as a favourite made of one), that tone is
taken away before the note's first samples are looked for, and since no sample is then exactly
silent, the tone's own holes are counted instead ("dropouts=unseen"; "tone_holes": runs of 3 ms
or more where its level over about 1 ms falls below half its median).

Usage: key-to-sound-probe.py [--note=MIDI] [--both] [--watch=HZ] WINDOW_ID X,Y PRESSES APART_SECONDS
   or: key-to-sound-probe.py [--note=MIDI] [--both] [--watch=HZ] --replay=FILE (a run kept with HV_PROBE_KEEP)
   or: key-to-sound-probe.py --holes RECORDING START_MONOTONIC
(X,Y from the window's left and, when negative, from its bottom). Prints one line a press
("press N: M ms", and each of its dropouts) and a last line "key_to_sound_ms median=… p90=… min=…
max=… count=… press_uncertainty=… dropouts=… longest_dropout_ms=…". HV_PROBE_KEEP=FILE keeps the
recording there (raw 32-bit float mono at 48 kHz) and its presses' moments in FILE.json.

--holes: the dropouts of a continuous tone in such a recording (a peer client's), from its first
sound to its last, with the same detector; each with its moment on the monotonic clock, given the
recording's start, to set beside the presses' holes ("hole at S s: M ms", then "holes=N").
"""
import array
import cmath
import ctypes
import json
import math
import os
import statistics
import struct
import subprocess
import sys
import threading
import time

RATE = 48000
CHUNK = 480  # 10 ms of mono float samples
THRESHOLD = 0.01  # -40 dBFS
EARLIEST = 0.02  # seconds before the press's moment that its note may seem to start
AUDIBLE = 0.001  # -60 dBFS: a note still sounds above it
SHORTEST_DROPOUT = int(0.003 * RATE)
NEXT_NOTE_MARGIN = 0.05  # seconds before the next press where a note's span ends
# 40 ms: the band is about 25 Hz either side of the fundamental, and a click of a few
# milliseconds, whatever its spectrum, moves the level over 40 ms little.
BAND_WINDOW = 1920
HOLE_CROSSED = int(0.006 * RATE)  # a hole that short, just after the note's start, is looked past
SEARCH_BACK = 720  # how far before the band's rise the note's first samples are looked for
BAND_FLOOR = 0.006  # the band's lowest threshold: a quiet fundamental still clears it
BAND_BEFORE = int(0.1 * RATE)  # the band's level before the press is taken over this span
BAND_BACK = 100  # below the floor by this much, the band is taken as empty
BAND_HOLD = int(0.025 * RATE)  # a note's band stays up this much past a window's length; a click's not


def dropouts(heard, start, end):
    """The runs of exact zeros of 3 ms or more in heard[start:end] between its first sample above
    THRESHOLD and its last above AUDIBLE, as (first frame, frames)."""
    first = next((n for n in range(start, end) if abs(heard[n]) > THRESHOLD), None)
    if first is None:
        return []
    last = next(n for n in range(end - 1, first - 1, -1) if abs(heard[n]) > AUDIBLE)
    runs = []
    n = first
    while n < last:
        if heard[n] != 0.0:
            n += 1
            continue
        run = n
        while n < last and heard[n] == 0.0:
            n += 1
        if n - run >= SHORTEST_DROPOUT:
            runs.append((run, n - run))
    return runs


def band_levels(heard, start, end, hz, window=BAND_WINDOW):
    """The amplitude of the hz component of the window samples up to each frame of
    heard[start:end] (a rectangular window slid one sample at a time)."""
    turn = cmath.exp(-2j * math.pi * hz / RATE)
    first = max(0, start - window)
    phase = cmath.exp(-2j * math.pi * hz * first / RATE)
    terms = []
    total = 0j
    levels = []
    for n in range(first, end):
        term = heard[n] * phase
        phase *= turn
        terms.append(term)
        total += term
        if len(terms) > window:
            total -= terms[-window - 1]
        if n >= start:
            levels.append(abs(total) * 2 / window)
    return levels


def band_onset(heard, at, start, end, hz, notch=None):
    """The frame where the note at hz starts, found in its band from start on, or None. The band
    rises a few milliseconds after the note's first samples (a fundamental still growing): those
    are found back from there in the whole sound, as above -40 dBFS and 12 dB above what sounded in
    the 50 ms before, within a window's length. notch (Hz) is a steady tone taken out of the whole
    sound first: its level and phase before the press, carried on and taken away."""
    from_ = max(0, at - BAND_BEFORE)
    levels = band_levels(heard, from_, end, hz)
    # The median: a click before the press lifts the band only for a moment.
    before = statistics.median(levels[: max(1, start - from_)])
    level = max(BAND_FLOOR, 4 * before)
    # The first rise that holds, unbroken, for a window and BAND_HOLD more: a click's does not.
    n = start - from_
    while n < len(levels):
        if levels[n] <= level:
            n += 1
            continue
        held = n + BAND_WINDOW + BAND_HOLD
        broken = next((k for k in range(n, min(held + 1, len(levels))) if levels[k] <= level), None)
        if broken is None and held < len(levels):
            break
        n = broken + 1 if broken is not None else len(levels)
    else:
        return None
    n += from_
    # The whole sound from 50 ms before the earliest frame looked at to the band's rise.
    earliest = max(start, n - SEARCH_BACK)
    first = max(0, earliest - RATE // 20)
    sound = heard[first:n]
    if notch:
        # The tone as it sounded over those 50 ms (whole periods), carried on and taken away.
        turn = 2 * math.pi * notch / RATE
        span = round(round((earliest - first) * notch / RATE) * RATE / notch)
        a = 2 / span * sum(sound[k] * math.cos(turn * k) for k in range(span))
        b = 2 / span * sum(sound[k] * math.sin(turn * k) for k in range(span))
        sound = [v - a * math.cos(turn * k) - b * math.sin(turn * k) for k, v in enumerate(sound)]
    # The median of its millisecond peaks: a click in those 50 ms does not count.
    ms = CHUNK // 10
    peaks = [max(abs(v) for v in sound[k: k + ms]) for k in range(0, earliest - first - ms + 1, ms)]
    tail = statistics.median(peaks) if peaks else 0.0
    loud = max(THRESHOLD, 4 * tail)
    # Back over whole milliseconds above that level, and over a hole of a few milliseconds
    # between them (a stream that ran dry just after the note's start), then its first frame.
    m = start_loud = n
    while m - ms >= earliest and m >= start_loud - HOLE_CROSSED:
        m -= ms
        if max(abs(v) for v in sound[m - first: m + ms - first]) > loud:
            start_loud = m
    return next((k for k in range(start_loud, n) if abs(sound[k - first]) > loud), n)


def tone_holes(heard, start, end, hz):
    """Runs of 3 ms or more in heard[start:end] where the steady tone at hz falls below half
    its median, as (first frame, frames): a stream that ran dry beneath other sound."""
    # Whole periods of about 1 ms: shorter than the shortest hole counted, so a hole empties it.
    window = max(1, round(round(0.001 * hz) * RATE / hz))
    levels = band_levels(heard, start, end, hz, window)
    if not levels:
        return []
    half = statistics.median(levels) / 2
    runs = []
    n = 0
    while n < len(levels):
        if levels[n] >= half:
            n += 1
            continue
        run = n
        while n < len(levels) and levels[n] < half:
            n += 1
        if n - run >= SHORTEST_DROPOUT:
            runs.append((start + run, n - run))
    return runs


class Pointer:
    """The X server's pointer button 1, pressed and released through XTEST on a connection of our own."""

    def __init__(self):
        self.x11 = ctypes.CDLL("libX11.so.6")
        self.xtst = ctypes.CDLL("libXtst.so.6")
        self.x11.XOpenDisplay.restype = ctypes.c_void_p
        self.x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        self.xtst.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
        self.display = self.x11.XOpenDisplay(None)
        if not self.display:
            raise SystemExit("key-to-sound-probe: no X display")

    def button(self, pressed):
        """Sends the press (or release) and waits for the X server's reply to a request after it:
        returns the moment the server handled it, and half the span it is known within (s)."""
        before = time.monotonic()
        self.xtst.XTestFakeButtonEvent(self.display, 1, 1 if pressed else 0, 0)
        self.x11.XSync(self.display, 0)
        after = time.monotonic()
        return (before + after) / 2, (after - before) / 2


def record(window, where, presses, apart):
    """Presses the key and records the sink: (samples, chunk arrivals, press moments, press spreads)."""
    x, y = (int(v) for v in where.split(","))
    geometry = subprocess.run(["xdotool", "getwindowgeometry", "--shell", window], capture_output=True,
                              text=True, check=True).stdout
    g = dict(line.split("=", 1) for line in geometry.split())
    px = int(g["X"]) + (x if x >= 0 else int(g["WIDTH"]) + x)
    py = int(g["Y"]) + (y if y >= 0 else int(g["HEIGHT"]) + y)

    recorder = subprocess.Popen(["parec", "-d", "hvnull.monitor", "--format=float32le", f"--rate={RATE}",
                                 "--channels=1", "--raw", "--latency-msec=10"], stdout=subprocess.PIPE)
    samples = []
    stamps = []  # (arrival, frames received so far)
    lock = threading.Lock()

    def read():
        pending = b""
        while True:
            data = recorder.stdout.read1(CHUNK * 4) if hasattr(recorder.stdout, "read1") else os.read(
                recorder.stdout.fileno(), CHUNK * 4)
            if not data:
                return
            arrived = time.monotonic()
            pending += data
            whole = len(pending) // 4
            values = struct.unpack(f"<{whole}f", pending[: whole * 4])
            pending = pending[whole * 4:]
            with lock:
                samples.extend(values)
                stamps.append((arrived, len(samples)))

    reader = threading.Thread(target=read, daemon=True)
    reader.start()
    time.sleep(1.5)
    subprocess.run(["xdotool", "mousemove", str(px), str(py)], check=True)
    pointer = Pointer()
    clicks = []
    spreads = []
    for _ in range(presses):
        time.sleep(apart)
        moment, spread = pointer.button(True)
        clicks.append(moment)
        spreads.append(spread * 1000)
        time.sleep(0.15)
        pointer.button(False)
    time.sleep(1.5)
    recorder.terminate()
    recorder.wait()
    reader.join(timeout=2)
    with lock:
        return list(samples), list(stamps), clicks, spreads


def peer_holes(path, started):
    heard = array.array("f")
    with open(path, "rb") as recording:
        heard.frombytes(recording.read())
    runs = dropouts(heard, 0, len(heard))
    for first, frames in runs:
        print(f"hole at {started + first / RATE:.3f} s: {frames * 1000 / RATE:.1f} ms")
    lengths = ",".join(f"{frames * 1000 / RATE:.1f}" for _, frames in runs)
    print(f"holes={len(runs)} lengths_ms={lengths or '-'} seconds={len(heard) / RATE:.0f}")
    return 0


def main():
    options = dict(a[2:].partition("=")[::2] for a in sys.argv[1:] if a.startswith("--"))
    args = [a for a in sys.argv[1:] if not a.startswith("--")]
    if "holes" in options:
        return peer_holes(args[0], float(args[1]))
    note_hz = 440 * 2 ** ((int(options["note"]) - 69) / 12) if "note" in options else None
    watch_hz = float(options["watch"]) if "watch" in options else None
    both = "both" in options and note_hz is not None
    if "replay" in options:
        # A kept run read again, another way.
        with open(options["replay"], "rb") as kept:
            raw = kept.read()
        heard = list(struct.unpack(f"<{len(raw) // 4}f", raw))
        with open(options["replay"] + ".json") as kept:
            chunks, clicks, spreads = json.load(kept)
    else:
        heard, chunks, clicks, spreads = record(args[0], args[1], int(args[2]), float(args[3]))

    def offset_near(moment):
        """Where the recording's frame 0 lies on the monotonic clock, from the least delayed chunk
        within a few seconds of moment: a recorder that loses data on a busy machine shifts every
        later frame, so one offset for the whole run would move later presses."""
        near = [arrived - frames / RATE for arrived, frames in chunks if abs(arrived - moment) < 3.0]
        return min(near) if near else min(arrived - frames / RATE for arrived, frames in chunks)

    if os.environ.get("HV_PROBE_KEEP"):
        with open(os.environ["HV_PROBE_KEEP"], "wb") as kept:
            kept.write(struct.pack(f"<{len(heard)}f", *heard))
        with open(os.environ["HV_PROBE_KEEP"] + ".json", "w") as kept:
            json.dump([chunks, clicks, spreads], kept)
    results = []
    holes = []
    tone = []
    differences = []
    for i, click in enumerate(clicks):
        offset = offset_near(click)
        at = int((click - offset) * RATE)
        # Up to a little before the next press: its note may seem to start before it (the press's
        # moment is known to a few milliseconds, PulseAudio's monitor reads early), and the silence
        # before that note is no hole.
        following = int((clicks[i + 1] - NEXT_NOTE_MARGIN - offset) * RATE) if i + 1 < len(clicks) else len(heard)
        following = min(len(heard), following)
        # The press's moment is known to a few milliseconds: a note may seem to start a little
        # before it. Sound well before it is the last note's.
        start = max(0, at - int(EARLIEST * RATE))
        end = min(len(heard), at + RATE)
        # The last note's tail may still sound: the new note stands 12 dB above it.
        tail = max((abs(v) for v in heard[max(0, start - RATE // 20):start]), default=0.0)
        level = max(THRESHOLD, 4 * tail)
        loud = next((n for n in range(start, end) if abs(heard[n]) > level), None) if tail <= 0.25 else None
        onset = band_onset(heard, at, start, end, note_hz, watch_hz) if note_hz else loud
        # Holes inside whatever sounds from this press to the next, counted or not. Other sound
        # leaves exact silence between its own beats, which is no hole: then only the note's own
        # span counts, from its start to where its band first falls back below the floor, which
        # a click does not reach.
        # Under a steady tone no silence is exact: that tone's holes are counted instead.
        first_heard, last_heard = max(0, at), following
        if note_hz and onset is not None:
            levels = band_levels(heard, onset, following, note_hz)
            last_heard = onset + next((k for k in range(BAND_WINDOW, len(levels)) if levels[k] <= BAND_FLOOR), len(levels))
            first_heard = onset
        if not watch_hz and (onset is not None or not note_hz):
            for first, frames in dropouts(heard, first_heard, last_heard):
                holes.append(frames * 1000 / RATE)
                print(f"press {i + 1}: dropout of {frames * 1000 / RATE:.1f} ms "
                      f"{(first - at) * 1000 / RATE:.1f} ms after the press (at {offset + first / RATE:.3f} s)")
        if watch_hz:
            for first, frames in tone_holes(heard, max(0, at), following, watch_hz):
                tone.append(frames * 1000 / RATE)
                print(f"press {i + 1}: the {watch_hz:.0f} Hz tone missing for {frames * 1000 / RATE:.1f} ms "
                      f"{(first - at) * 1000 / RATE:.1f} ms after the press")
        if onset is None:
            print(f"press {i + 1}: " + ("no sound within a second" if note_hz or tail <= 0.25
                                        else "still loud before the press, not counted"))
            continue
        ms = (offset + onset / RATE - click) * 1000
        results.append(ms)
        if both and loud is not None:
            differences.append(ms - (offset + loud / RATE - click) * 1000)
            print(f"press {i + 1}: {ms:.1f} ms in the band, {ms - differences[-1]:.1f} ms above -40 dBFS")
        else:
            print(f"press {i + 1}: {ms:.1f} ms")
    seen = "unseen" if watch_hz else len(holes)
    if not results:
        print(f"key_to_sound_ms none dropouts={seen}")
        return 1
    results.sort()
    p90 = results[min(len(results) - 1, int(round(0.9 * (len(results) - 1))))]
    print(f"key_to_sound_ms median={statistics.median(results):.1f} p90={p90:.1f} min={results[0]:.1f} "
          f"max={results[-1]:.1f} count={len(results)} press_uncertainty=±{statistics.median(spreads):.1f} "
          f"dropouts={seen} longest_dropout_ms={max(holes, default=0.0):.1f}"
          + (f" note_hz={note_hz:.1f}" if note_hz else "")
          + (f" tone_holes={len(tone)} longest_tone_hole_ms={max(tone, default=0.0):.1f}" if watch_hz else "")
          + (f" band_minus_level_ms median={statistics.median(differences):.2f}"
             f" min={min(differences):.2f} max={max(differences):.2f}" if differences else ""))
    return 0


if __name__ == "__main__":
    sys.exit(main())
