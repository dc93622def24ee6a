// The decoded samples as the favourites player's stream takes them: a pause fades out and a play
// fades in, so the wave is never cut, and the sound goes on from the frame where it stopped.
#include "practice/Playhead.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr int kRate = 44100;
constexpr int kFade = kRate * 5 / 1000;
constexpr float kAmplitude = 0.5f;
constexpr float kVolume = 0.8f;
constexpr double kHertz = 440.0;

// A second of a sine, the right channel its negative, at a volume.
void FillWithASine(Playhead& playhead)
{
    for (int i = 0; i < kRate; ++i) {
        const float s = kAmplitude * float(std::sin(2 * M_PI * kHertz * i / kRate));
        playhead.Samples().push_back(s);
        playhead.Samples().push_back(-s);
    }
    playhead.SetVolume(kVolume);
}

// frames rendered in blocks as a stream asks for them, appended to out (the left channel); the
// times Render said the sound was silent from then on.
int Render(Playhead& playhead, int frames, int block, std::vector<float>& out)
{
    int told = 0;
    std::vector<float> interleaved;
    for (int done = 0; done < frames; done += block) {
        const int n = std::min(block, frames - done);
        interleaved.assign(size_t(2 * n), 1.0f);
        told += playhead.Render(interleaved.data(), n) ? 1 : 0;
        for (int f = 0; f < n; ++f) {
            EXPECT_EQ(interleaved[size_t(2 * f + 1)], -interleaved[size_t(2 * f)]);
            out.push_back(interleaved[size_t(2 * f)]);
        }
    }
    return told;
}

// The largest step from one sample to the next: a cut wave steps by up to its amplitude.
float LargestStep(const std::vector<float>& out)
{
    float largest = 0.0f;
    for (size_t i = 1; i < out.size(); ++i)
        largest = std::max(largest, std::fabs(out[i] - out[i - 1]));
    return largest;
}

TEST(Playhead, PauseAndPlayFadeAndTheSoundGoesOnFromWhereItStopped)
{
    const struct {
        const char* what;
        size_t start;
        int played;
        int paused;
        int block;
        bool loop;
    } cases[] = {
        {"a pause mid-file", 0, 10000, 5000, 1024, false},
        {"blocks of odd sizes", 3000, 777, 3001, 37, false},
        {"a play before the fade has ended", 0, 5000, kFade / 3, 64, false},
        {"the fade across the loop's end", kRate - 200, 150, 2000, 1024, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Playhead playhead(kFade);
        FillWithASine(playhead);
        playhead.SetLoop(c.loop);
        playhead.SetPosition(c.start);
        playhead.FadeInFromSilence();
        // The stream's silence before it: the first frame steps from it too.
        std::vector<float> out{0.0f};
        EXPECT_EQ(Render(playhead, c.played, c.block, out), 0);
        const size_t pausedAt = playhead.Position();

        playhead.Fade(false);
        const size_t before = out.size();
        const int told = Render(playhead, c.paused, c.block, out);
        const size_t resumedAt = playhead.Position();
        if (c.paused > kFade) {
            EXPECT_EQ(told, 1);
            // Silent within the fade, and held there.
            for (size_t i = before + kFade; i < out.size(); ++i)
                ASSERT_EQ(out[i], 0.0f) << "frame " << i - before << " of the pause";
        }
        // Resumed within the fade of where the pause was asked (5 ms), looped or not.
        const size_t frames = playhead.Frames();
        EXPECT_LE((resumedAt + frames - pausedAt) % frames, size_t(kFade));

        playhead.Fade(true);
        const size_t resumed = out.size();
        EXPECT_EQ(Render(playhead, 3000, c.block, out), 0);
        // Once faded in, frame after frame from where it resumed, at the volume.
        for (size_t i = kFade; i < 3000; ++i)
            ASSERT_EQ(out[resumed + i], playhead.Samples()[2 * ((resumedAt + i) % frames)] * kVolume)
                << "frame " << i << " after the play";

        // Nowhere a step larger than the sine's own and a fade's.
        const float sineStep = float(2 * M_PI * kHertz / kRate) * kAmplitude * kVolume;
        EXPECT_LE(LargestStep(out), sineStep + kAmplitude * kVolume / kFade * 1.01f);
    }
}

// A new stream's lead: silence as long as asked, the position held, then the fade-in from its
// first step; a pause within the lead is silent at once, says so, and a play after it finishes
// the lead before the fade.
TEST(Playhead, ALeadOfSilenceComesBeforeTheFadeIn)
{
    const struct {
        const char* what;
        int lead;
        int block;
        int pausedAfter; // frames; 0: no pause
    } cases[] = {
        {"a stream's lead", 2048, 1024, 0},
        {"blocks of odd sizes", 100, 37, 0},
        {"a pause within the lead", 2048, 256, 512},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Playhead playhead(kFade);
        FillWithASine(playhead);
        // From a frame where the sine is near its peak: a cut fade would step by most of it.
        const size_t start = kRate / 4 / size_t(kHertz);
        playhead.SetPosition(start);
        playhead.FadeInFromSilence(c.lead);
        std::vector<float> out;
        if (c.pausedAfter > 0) {
            EXPECT_EQ(Render(playhead, c.pausedAfter, c.block, out), 0);
            playhead.Fade(false);
            EXPECT_EQ(Render(playhead, 1000, c.block, out), 1);
            playhead.Fade(true);
        }
        // What is left of the lead, then the fade.
        Render(playhead, c.lead - c.pausedAfter + 2 * kFade, c.block, out);
        const size_t lead = out.size() - size_t(2 * kFade);
        for (size_t i = 0; i < lead; ++i)
            ASSERT_EQ(out[i], 0.0f) << "frame " << i << " of the lead";
        // The fade's first frame, then its steps, from the frame where the lead began.
        for (int i = 0; i < 2 * kFade; ++i) {
            const float gain = std::min(1.0f, float(i + 1) / kFade);
            ASSERT_NEAR(out[lead + size_t(i)], playhead.Samples()[2 * (start + size_t(i))] * kVolume * gain,
                        1e-4f)
                << "frame " << i << " of the fade";
        }
    }
}

// A pause before anything has sounded (a stream opened and paused at once) is silent at once and
// says so, so that the stream is closed all the same.
TEST(Playhead, APauseBeforeAnySoundIsToldAsSilence)
{
    Playhead playhead(kFade);
    FillWithASine(playhead);
    playhead.FadeInFromSilence();
    playhead.Fade(false);
    std::vector<float> out;
    EXPECT_EQ(Render(playhead, 2048, 1024, out), 1);
    EXPECT_EQ(playhead.Position(), 0u);
    EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](float s) { return s == 0.0f; }));
}

} // namespace
