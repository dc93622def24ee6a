#include "sound/NoteSequencer.h"

#include "sound/SoundEngine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Frames of offline output, both channels summed.
std::vector<float> RenderMono(SoundEngine& engine, int frames)
{
    std::vector<float> stereo(size_t(frames) * 2);
    engine.Render(stereo.data(), frames);
    std::vector<float> mono(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i)
        mono[size_t(i)] = stereo[size_t(2 * i)] + stereo[size_t(2 * i + 1)];
    return mono;
}

long FirstAudible(const std::vector<float>& mono)
{
    for (size_t i = 0; i < mono.size(); ++i)
        if (std::fabs(mono[i]) > 1e-4f)
            return long(i);
    return -1;
}

} // namespace

// A note queued for a block start (AlignedMs) sounds on exactly that sample, when queued at
// least two blocks ahead of the clock. The rise is that of the same note started at frame 0.
TEST(NoteSequencer, QueuedNoteStartsOnTheSampleOfItsBlock)
{
    long rise = -1;
    {
        SoundEngine engine(SoundEngine::Output::Offline);
        if (!engine.IsAudible())
            GTEST_SKIP() << "no General MIDI soundfont";
        engine.SetInstrument(0, 1);
        engine.NoteOn(0, 60, 100);
        rise = FirstAudible(RenderMono(engine, 4096));
    }
    ASSERT_GE(rise, 0);
    for (const double askedMs : {5.0, 20.0, 21.3, 100.7}) {
        SoundEngine engine(SoundEngine::Output::Offline);
        engine.SetInstrument(0, 1);
        NoteSequencer sequencer(engine);
        ASSERT_TRUE(sequencer.IsReady());
        const double alignedMs = sequencer.AlignedMs(askedMs);
        EXPECT_GE(alignedMs, askedMs);
        EXPECT_LT(alignedMs - askedMs, 1000.0 * NoteSequencer::kBlockFrames / engine.SampleRate());
        const double frame = alignedMs * engine.SampleRate() / 1000;
        EXPECT_NEAR(frame, std::round(frame / NoteSequencer::kBlockFrames) * NoteSequencer::kBlockFrames,
                    1e-6);

        sequencer.NoteOnAt(0, 60, 100, alignedMs);
        const long found = FirstAudible(RenderMono(engine, 8192));
        EXPECT_EQ(found - rise, long(std::round(frame))) << "asked " << askedMs << " ms";
    }
}
