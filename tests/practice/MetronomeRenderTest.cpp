// The metronome through the real synthesiser, rendered offline: each click starts within one
// audio period of its deadline, at whole and fractional periods, on both metronome voices.
#include "OfflineClicks.h"

#include <gtest/gtest.h>

namespace {

// The engine's audio period (frames a buffer).
constexpr double kPeriodFrames = 128;

TEST(MetronomeRender, EachClickStartsWithinOneAudioPeriodOfItsDeadline)
{
    for (const int tempo : {120, 90, 240}) {
        for (const bool drumKit : {false, true}) {
            const RenderedClicks r = RenderMetronome(tempo, 12, drumKit);
            if (r.deadlineFrames.empty())
                GTEST_SKIP() << "no General MIDI soundfont installed";
            const char* voice = drumKit ? "drum kit" : "woodblock";
            ASSERT_EQ(r.startFrames.size(), r.deadlineFrames.size()) << tempo << " " << voice;
            for (size_t i = 0; i < r.startFrames.size(); ++i) {
                const double error = r.startFrames[i] - r.deadlineFrames[i];
                EXPECT_LE(std::abs(error), kPeriodFrames) << "tempo " << tempo << " " << voice << " click " << i + 1;
            }
        }
    }
}

} // namespace
