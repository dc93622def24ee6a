// The metronome through the real synthesiser, rendered offline: each click starts within one
// audio period of its deadline, at whole and fractional periods, on both metronome voices.
#include "OfflineClicks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fluidsynth.h>
#include <set>
#include <string>
#include <utility>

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

// A minute at 60 through an output that runs dry again and again (20 to 740 ms, 38 times), as a
// busy desktop's sound server does: the listener hears the rendered audio with the silence of
// each dropout. A click whose beat passed in the silence is dropped, one already handed over
// sounds late, and the next is on its beat again: the clicks never drift behind real time.
TEST(MetronomeRender, ThroughDropoutsTheClicksKeepTheirBeatGrid)
{
    SoundEngine engine(SoundEngine::Output::Offline);
    if (!engine.IsAudible())
        GTEST_SKIP() << "no General MIDI soundfont installed";
    Prefs prefs;
    DrumKitMidi drumKit(engine, prefs);
    drumKit.Init();
    double wallMs = 0;
    SequencedClickVoice voice(engine, drumKit, [&wallMs] { return wallMs; });
    Metronome metronome(voice, [] { return Metronome::BeatSettings{}; });
    const double rate = engine.SampleRate();
    const int stepFrames = hv::Int(rate * Metronome::kFeedEveryMs / 1000);

    std::vector<float> heard;
    std::vector<std::pair<double, double>> dropouts; // wall ms, length
    for (int k = 0; k < 38; ++k)
        dropouts.push_back({700.0 + k * 1530, Metronome::kFeedEveryMs * (1.0 + (k * 7) % 37)});
    metronome.Start(60);
    size_t next = 0;
    while (wallMs < 60500) {
        const bool dry = next < dropouts.size() && wallMs >= dropouts[next].first
            && wallMs < dropouts[next].first + dropouts[next].second;
        if (next < dropouts.size() && wallMs >= dropouts[next].first + dropouts[next].second)
            ++next;
        wallMs += Metronome::kFeedEveryMs;
        metronome.Feed();
        if (dry)
            heard.insert(heard.end(), size_t(stepFrames), 0.0f);
        else
            RenderMono(engine, stepFrames, heard);
    }
    metronome.Stop();

    // Clicks a quarter of a second apart count apart: a click that sounds late after a dropout
    // can come as near as that before the next beat's, which a longer span would hide (it did
    // with FluidR3's woodblock).
    const std::vector<long> onsets = FindOnsets(heard, hv::Int(rate / 4));
    ASSERT_FALSE(onsets.empty());
    const long rise = std::max(ClickRise(false, true), ClickRise(false, false));
    // Each click's distance from its beat (n x 1000 ms of real time).
    std::vector<double> offBeatMs;
    std::string found;
    for (long onset : onsets) {
        const double ms = (onset - rise) * 1000 / rate;
        const double beat = std::round(ms / 1000) * 1000;
        offBeatMs.push_back(ms - beat);
        found.append(" ").append(std::to_string(int(ms)));
    }
    // Beats that fell in a dropout.
    int silentBeats = 0;
    for (const auto& [at, length] : dropouts)
        silentBeats += int(std::floor((at + length) / 1000) - std::floor(at / 1000));
    EXPECT_LE(onsets.size(), 60u) << found;
    EXPECT_GE(int(onsets.size()), 60 - silentBeats) << found;
    EXPECT_NEAR((onsets.back() - rise) * 1000 / rate, 60000.0, Metronome::kDriftAllowedMs + 30) << found;
    for (size_t i = 0; i < offBeatMs.size(); ++i) {
        const bool onBeat = offBeatMs[i] > -30 && offBeatMs[i] < Metronome::kDriftAllowedMs + 30;
        const bool previousOnBeat
            = i == 0 || (offBeatMs[i - 1] > -30 && offBeatMs[i - 1] < Metronome::kDriftAllowedMs + 30);
        EXPECT_TRUE(onBeat || previousOnBeat)
            << "click " << i + 1 << " and the one before it off their beats by " << offBeatMs[i] << " ms;"
            << found;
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
