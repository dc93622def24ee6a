// The audio measurements the end-to-end sound tests rely on, checked on tones made here: piano-like
// notes (a fundamental with decaying harmonics) at known times, pitches and levels.
#include "AudioAnalysis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

constexpr double kRate = 48000.0;

// Adds a note of midi pitch at startMs for holdMs, peaking near amplitude.
void AddNote(std::vector<float>& mono, double startMs, double holdMs, int midi, double amplitude)
{
    const double f = 440.0 * std::pow(2.0, (midi - 69) / 12.0);
    const long start = long(startMs * kRate / 1000);
    const long end = std::min<long>(long(mono.size()), start + long((holdMs + 150) * kRate / 1000));
    for (long i = start; i < end; ++i) {
        const double t = (i - start) / kRate;
        const double release = t * 1000 > holdMs ? std::exp(-(t * 1000 - holdMs) / 30.0) : 1.0;
        const double envelope = std::min(1.0, t / 0.003) * std::exp(-t / 0.8) * release;
        double s = 0;
        for (int h = 1; h <= 5; ++h)
            s += std::sin(2 * M_PI * f * h * t) / (h * h);
        mono[size_t(i)] += float(amplitude * envelope * s / 1.46);
    }
}

} // namespace

TEST(AudioAnalysis, FindsEachNoteWithItsTimePitchAndLevel)
{
    std::vector<float> mono(size_t(kRate * 6), 0.0f);
    const int pitches[] = {48, 50, 52, 53, 55, 57, 59};
    for (int i = 0; i < 7; ++i)
        AddNote(mono, 300 + i * 666.7, 600, pitches[i], 0.25);
    // A little noise, as a recording has.
    unsigned noise = 1;
    for (float& s : mono) {
        noise = noise * 1103515245u + 12345u;
        s += float((int(noise >> 16 & 0x7FFF) - 16384) / 16384.0 * 1e-4);
    }

    const auto notes = hv::test::FindNotes(mono, kRate);
    ASSERT_EQ(notes.size(), 7u);
    for (int i = 0; i < 7; ++i) {
        // Over the loud tail of the note before, an attack is found once it doubles that tail:
        // within the 3 ms of its rise.
        EXPECT_NEAR(notes[size_t(i)].onsetFrame / kRate * 1000, 300 + i * 666.7 + 1.5, 2.0) << i;
        EXPECT_NEAR(hv::test::MidiPitch(notes[size_t(i)].frequency), pitches[i], 0.25) << i;
        const long start = long((300 + i * 666.7) * kRate / 1000);
        EXPECT_NEAR(notes[size_t(i)].peakDbfs, hv::test::PeakDbfs(mono, start, start + long(0.3 * kRate)),
                    0.5)
            << i;
        EXPECT_GT(notes[size_t(i)].peakDbfs, -18.0) << i;
    }
    EXPECT_LT(hv::test::PeakDbfs(mono, long(kRate * 5.5), long(mono.size())), -60.0);
}

TEST(AudioAnalysis, SilenceAndNoiseHoldNoNotes)
{
    std::vector<float> silent(size_t(kRate), 0.0f);
    EXPECT_TRUE(hv::test::FindNotes(silent, kRate).empty());
    EXPECT_EQ(hv::test::Fundamental(silent, 0, long(kRate / 2), kRate), 0.0);
    EXPECT_LE(hv::test::PeakDbfs(silent, 0, long(kRate)), -200.0);
}
