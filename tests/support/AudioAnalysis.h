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

// Frames where a new note's attack lifts the sound (and its brightness) above the stretch just
// before, at least minGapMs apart; tails of earlier notes do not count. With a count, the count
// clearest attacks (as many as there are); without, every clear one.
std::vector<long> FindAttacks(const std::vector<float>& mono, double sampleRate, double minGapMs = 150.0,
                              int count = 0);

// The fundamental of the stretch [from, from + frames) by the YIN difference function, between
// minHz and maxHz; 0 when the stretch has no clear period.
double Fundamental(const std::vector<float>& mono, long from, long frames, double sampleRate,
                   double minHz = 60.0, double maxHz = 1000.0);

// Peak of |sample| over [from, to), in dB relative to full scale (1.0).
double PeakDbfs(const std::vector<float>& mono, long from, long to);

// The notes found: each attack (the count clearest, or every clear one) with the pitch of the
// 300 ms after it and its peak level.
std::vector<FoundNote> FindNotes(const std::vector<float>& mono, double sampleRate, int count = 0);

// The MIDI note number nearest to a frequency, as a real number (69 = 440 Hz).
double MidiPitch(double frequency);

} // namespace hv::test
