// The metronome through the real synthesiser, rendered offline: each click starts within one
// audio period of its deadline, at whole and fractional periods, on both metronome voices.
#include "OfflineClicks.h"

#include <gtest/gtest.h>

#include <fluidsynth.h>
#include <set>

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
                EXPECT_LE(std::abs(error), kPeriodFrames)
                    << "tempo " << tempo << " " << voice << " click " << i + 1;
            }
        }
    }
}

// A GUI thread frozen for a second (and one frozen from the start) moves no click: the
// sequencer's own clock queues them.
TEST(MetronomeRender, ClicksStayOnTheirBeatsThroughASecondsGuiStall)
{
    for (const GuiStall stall : {GuiStall{700, 1000}, GuiStall{0, 1200}}) {
        const RenderedClicks r = RenderMetronome(120, 8, false, stall);
        if (r.deadlineFrames.empty())
            GTEST_SKIP() << "no General MIDI soundfont installed";
        ASSERT_EQ(r.startFrames.size(), r.deadlineFrames.size()) << "stall from " << stall.fromMs;
        for (size_t i = 0; i < r.startFrames.size(); ++i)
            EXPECT_LE(std::abs(r.startFrames[i] - r.deadlineFrames[i]), kPeriodFrames)
                << "stall from " << stall.fromMs << ", click " << i + 1;
    }
}

// Each click is one sound: nothing rises again within its beat, for the woodblock's two clicks
// and the drum kit's.
TEST(MetronomeRender, EachClickSoundsOnceWithinItsBeat)
{
    for (const bool useDrumKit : {false, true}) {
        SoundEngine engine(SoundEngine::Output::Offline);
        if (!engine.IsAudible())
            GTEST_SKIP() << "no General MIDI soundfont installed";
        Prefs prefs = hv::FactorySettings();
        prefs.Pref_UseDrumKit = useDrumKit;
        DrumKitMidi drumKit(engine, prefs);
        drumKit.Init();
        // Dry: the reverb's tail swells and falls by several dB on its own.
        fluid_synth_reverb_on(engine.Synth(), -1, 0);
        fluid_synth_chorus_on(engine.Synth(), -1, 0);
        SequencedClickVoice voice(engine, drumKit);
        Metronome metronome(voice, [] { return Metronome::BeatSettings{}; });
        std::vector<float> mono;
        metronome.Start(60);
        RenderFed(engine, metronome, 4 * 1000 + 500, mono);
        metronome.Stop();
        const long beat = hv::Int(engine.SampleRate());
        const std::vector<long> clicks = FindOnsets(mono, beat * 3 / 4);
        ASSERT_EQ(clicks.size(), 4u) << (useDrumKit ? "drum kit" : "woodblock");
        for (size_t i = 0; i < clicks.size(); ++i) {
            const std::vector<long> again
                = SecondOnsets(mono, clicks[i], clicks[i] + beat - beat / 50, engine.SampleRate());
            EXPECT_TRUE(again.empty())
                << (useDrumKit ? "drum kit" : "woodblock") << " click " << i + 1 << " sounds again "
                << (again.empty() ? 0 : (again[0] - clicks[i]) * 1000 / beat) << " ms after it starts";
        }
        // The measure hears the artefact that was there: a copy of the click 98 ms after it at
        // -13 dB, as dynamic sample loading made it.
        std::vector<float> ghosted = mono;
        const long delay = beat * 98 / 1000;
        for (long k = 0; k < beat / 5; ++k)
            ghosted[size_t(clicks[1] + delay + k)] += 0.22f * mono[size_t(clicks[1] + k)];
        EXPECT_FALSE(
            SecondOnsets(ghosted, clicks[1], clicks[1] + beat - beat / 50, engine.SampleRate()).empty());
    }
}

// The clicks queued on the audio clock sound what the GUI thread read last: a changed
// setting reaches them with the next read on the GUI thread, never from the audio thread.
TEST(MetronomeRender, ClickSoundsChangeOnlyWithTheGuiThreadsRead)
{
    SoundEngine engine(SoundEngine::Output::Offline);
    if (!engine.IsAudible())
        GTEST_SKIP() << "no General MIDI soundfont installed";
    Prefs prefs;
    prefs.Pref_UseDrumKit = true;
    prefs.Pref_FirstBeatSound = 15; // key 50
    prefs.Pref_OtherBeatSound = 41; // key 76
    DrumKitMidi drumKit(engine, prefs);
    drumKit.Init();
    SequencedClickVoice voice(engine, drumKit);
    Metronome metronome(voice, [] { return Metronome::BeatSettings{}; });
    std::set<int> sounded;
    std::vector<float> mono;
    const auto render = [&](double ms) {
        for (double done = 0; done < ms; done += Metronome::kFeedEveryMs) {
            RenderMono(engine, hv::Int(engine.SampleRate() * Metronome::kFeedEveryMs / 1000), mono);
            for (const SoundEngine::Voice& v : engine.HeldVoices())
                sounded.insert(v.key);
        }
    };

    metronome.Start(240); // a click every 250 ms, the first at 250
    prefs.Pref_FirstBeatSound = 0; // key 35
    prefs.Pref_OtherBeatSound = 1; // key 36
    render(300); // the GUI thread reads nothing meanwhile
    EXPECT_EQ(sounded, std::set<int>{50});

    metronome.Feed();
    render(250);
    metronome.Stop();
    EXPECT_EQ(sounded, (std::set<int>{36, 50}));
}

TEST(MetronomeRender, NothingSoundsAfterAStopThoughClicksWereQueued)
{
    SoundEngine engine(SoundEngine::Output::Offline);
    if (!engine.IsAudible())
        GTEST_SKIP() << "no General MIDI soundfont installed";
    Prefs prefs;
    DrumKitMidi drumKit(engine, prefs);
    drumKit.Init();
    SequencedClickVoice voice(engine, drumKit);
    Metronome metronome(voice, [] { return Metronome::BeatSettings{}; });
    std::vector<float> mono;
    metronome.Start(240);
    RenderFed(engine, metronome, 480, mono); // the click at 500 ms is queued by now
    const size_t stoppedAt = mono.size();
    metronome.Stop();
    RenderMono(engine, hv::Int(engine.SampleRate()), mono);

    float after = 0;
    for (size_t i = stoppedAt; i < mono.size(); ++i)
        after = std::max(after, std::abs(mono[i]));
    float before = 0;
    for (size_t i = 0; i < stoppedAt; ++i)
        before = std::max(before, std::abs(mono[i]));
    EXPECT_GT(before, 0.01f); // the click at 250 ms sounded
    EXPECT_LT(after, before / 4) << "a click sounded after the stop";
}

} // namespace
