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

Usage: key-to-sound-probe.py WINDOW_ID X,Y PRESSES APART_SECONDS
       key-to-sound-probe.py --holes RECORDING START_MONOTONIC
(X,Y from the window's left and, when negative, from its bottom). Prints one line a press
("press N: M ms", and each of its dropouts) and a last line "key_to_sound_ms median=… p90=… min=…
max=… count=… press_uncertainty=… dropouts=… longest_dropout_ms=…". HV_PROBE_KEEP=FILE keeps the
recording there (raw 32-bit float mono at 48 kHz).

--holes: the dropouts of a continuous tone in such a recording (a peer client's), from its first
sound to its last, with the same detector; each with its moment on the monotonic clock, given the
recording's start, to set beside the presses' holes ("hole at S s: M ms", then "holes=N").
"""
import array
import ctypes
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


def tone_holes(path, started):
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
    if sys.argv[1] == "--holes":
        return tone_holes(sys.argv[2], float(sys.argv[3]))
    window, where, presses, apart = sys.argv[1], sys.argv[2], int(sys.argv[3]), float(sys.argv[4])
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
        heard = list(samples)
        chunks = list(stamps)

    def offset_near(moment):
        """Where the recording's frame 0 lies on the monotonic clock, from the least delayed chunk
        within a few seconds of moment: a recorder that loses data on a busy machine shifts every
        later frame, so one offset for the whole run would move later presses."""
        near = [arrived - frames / RATE for arrived, frames in chunks if abs(arrived - moment) < 3.0]
        return min(near) if near else min(arrived - frames / RATE for arrived, frames in chunks)

    if os.environ.get("HV_PROBE_KEEP"):
        with open(os.environ["HV_PROBE_KEEP"], "wb") as kept:
            kept.write(struct.pack(f"<{len(heard)}f", *heard))
    results = []
    holes = []
    for i, click in enumerate(clicks):
        offset = offset_near(click)
        # Holes inside whatever sounds from this press to the next, counted or not.
        at = int((click - offset) * RATE)
        # Up to a little before the next press: its note may seem to start before it (the press's
        # moment is known to a few milliseconds, PulseAudio's monitor reads early), and the silence
        # before that note is no hole.
        following = int((clicks[i + 1] - NEXT_NOTE_MARGIN - offset) * RATE) if i + 1 < len(clicks) else len(heard)
        for first, frames in dropouts(heard, max(0, at), min(len(heard), following)):
            holes.append(frames * 1000 / RATE)
            print(f"press {i + 1}: dropout of {frames * 1000 / RATE:.1f} ms "
                  f"{(first - at) * 1000 / RATE:.1f} ms after the press (at {offset + first / RATE:.3f} s)")
        # The press's moment is known to a few milliseconds: a note may seem to start a little
        # before it. Sound well before it is the last note's.
        start = max(0, at - int(EARLIEST * RATE))
        end = min(len(heard), at + RATE)
        # The last note's tail may still sound: the new note stands 12 dB above it.
        tail = max((abs(v) for v in heard[max(0, start - RATE // 20):start]), default=0.0)
        if tail > 0.25:
            print(f"press {i + 1}: still loud before the press, not counted")
            continue
        level = max(THRESHOLD, 4 * tail)
        onset = next((n for n in range(start, end) if abs(heard[n]) > level), None)
        if onset is None:
            print(f"press {i + 1}: no sound within a second")
            continue
        ms = (offset + onset / RATE - click) * 1000
        results.append(ms)
        print(f"press {i + 1}: {ms:.1f} ms")
    if not results:
        print(f"key_to_sound_ms none dropouts={len(holes)}")
        return 1
    results.sort()
    p90 = results[min(len(results) - 1, int(round(0.9 * (len(results) - 1))))]
    print(f"key_to_sound_ms median={statistics.median(results):.1f} p90={p90:.1f} min={results[0]:.1f} "
          f"max={results[-1]:.1f} count={len(results)} press_uncertainty=±{statistics.median(spreads):.1f} "
          f"dropouts={len(holes)} longest_dropout_ms={max(holes, default=0.0):.1f}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
