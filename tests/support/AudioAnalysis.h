// Measures recorded or rendered audio the way a listener would: where notes start, which pitch
// each has, how loud it is, and whether the end is silent. Pure functions over mono samples.
#pragma once

#include <vector>

namespace hv::test {

struct FoundNote {
    long onsetFrame = 0;
    double frequency = 0.0; // Hz, 0 when no clear pitch
    double peakDbfs = -200.0;
};

// Frames where the short-time energy rises steeply out of a quieter stretch (a new note's
// attack), at least minGapFrames apart. Tails of earlier notes do not count as onsets.
std::vector<long> FindAttacks(const std::vector<float>& mono, double sampleRate, double minGapMs = 150.0);

// The fundamental of the stretch [from, from + frames) by the YIN difference function, between
// minHz and maxHz; 0 when the stretch has no clear period.
double Fundamental(const std::vector<float>& mono, long from, long frames, double sampleRate,
    double minHz = 60.0, double maxHz = 1000.0);

// Peak of |sample| over [from, to), in dB relative to full scale (1.0).
double PeakDbfs(const std::vector<float>& mono, long from, long to);

// The notes found: each attack with the pitch of the 300 ms after it and its peak level.
std::vector<FoundNote> FindNotes(const std::vector<float>& mono, double sampleRate);

// The MIDI note number nearest to a frequency, as a real number (69 = 440 Hz).
double MidiPitch(double frequency);

} // namespace hv::test
