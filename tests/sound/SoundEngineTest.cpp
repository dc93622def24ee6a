// The synthesiser rendered offline: notes give signal and die away when they end, players
// get channels of their own, the drum kit sounds on the percussion channel.
#include "SoundTestSupport.h"

#include "sound/MyNotePlayer.h"
#include "sound/NotePlayer.h"
#include "sound/NoteSequencer.h"
#include "support/Eventually.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTimer>

#include <gtest/gtest.h>

#include <vector>

using hv::test::Held;
using hv::test::RenderPeak;

namespace {

// Both are peaks against a full scale of 1.0: 1e-4 is -80 dB and 1e-2 is -40 dB. A level between
// them counts as neither silent nor sounding.
constexpr float kSilence = 1e-4f;
constexpr float kAudible = 1e-2f;

// GoogleTest builds a new fixture for each test, so no note, channel or instrument carries over
// from one to the next. The engine is constructed before SetUp runs, even when the test is then
// skipped.
class SoundEngineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (SoundEngine::FindSoundFont().isEmpty())
            GTEST_SKIP() << "no General MIDI soundfont installed";
    }
    SoundEngine engine{SoundEngine::Output::Offline};
};

TEST_F(SoundEngineTest, NoteOnSoundsAndItsNoteOffDecaysToSilence)
{
    ASSERT_TRUE(engine.IsAudible()) << engine.SilentReason().toStdString();
    EXPECT_LT(RenderPeak(engine, 50), kSilence);

    MyNotePlayer player(engine);
    player.SetInstrument(1);
    player.PlayNote(60, 100);
    EXPECT_GT(RenderPeak(engine, 200), kAudible);

    player.PlayNote(60, 0);
    RenderPeak(engine, 3000); // the piano's release
    EXPECT_LT(RenderPeak(engine, 100), kSilence);
}

TEST_F(SoundEngineTest, ANoteAt100PeaksNearMinus12DbfsAndAChordAt127DoesNotClip)
{
    // Full scale is 0 dB here: the window from -15 to -9 is a peak of about 0.18 to 0.35, around
    // the 0.25 of -12 dB, and -0.5 dB is about 0.94. For the single note, a silent render gives
    // minus infinity and fails the lower bound.
    auto peakDb = [](SoundEngine& engine, std::initializer_list<int> notes, int velocity) {
        NotePlayer piano(engine);
        piano.SetInstrument(1);
        for (int note : notes)
            piano.PlayNote(note, velocity);
        const float peak = RenderPeak(engine, 1500);
        piano.StopAll();
        return 20.0 * std::log10(peak);
    };
    SoundEngine single(SoundEngine::Output::Offline);
    const double note = peakDb(single, {60}, 100);
    EXPECT_GT(note, -15.0);
    EXPECT_LT(note, -9.0);
    // A second engine, so that the first note's release cannot add to the chord's peak.
    SoundEngine chord(SoundEngine::Output::Offline);
    EXPECT_LT(peakDb(chord, {60, 64, 67, 72}, 127), -0.5);
}

TEST_F(SoundEngineTest, ClosingOrDestroyingASoundingPlayerEndsItsNote)
{
    // Both passes share one engine, so the second relies on the first leaving nothing held and
    // nothing sounding.
    for (bool destroy : {false, true}) {
        SCOPED_TRACE(destroy ? "destroyed" : "closed");
        auto player = std::make_unique<MyNotePlayer>(engine);
        player->SetInstrument(20); // church organ: sustains for as long as the key is held
        player->PlayNote(60, 100);
        RenderPeak(engine, 100);
        ASSERT_EQ(Held(engine).size(), 1u);
        if (destroy)
            player.reset();
        else
            player->Close();
        // The note leaves the held set at once, before anything more is rendered. Its sound still
        // has the release to go through, hence the three seconds before silence is expected.
        EXPECT_TRUE(Held(engine).empty());
        RenderPeak(engine, 3000);
        EXPECT_LT(RenderPeak(engine, 100), kSilence);
    }
}

TEST_F(SoundEngineTest, MyNotePlayerRemembersOnlyTheLastNote)
{
    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> plays;
        std::set<int> heldAfterClose;
        int currentNote;
    };
    // Close ends just CurrentNote, and a later PlayNote overwrites that, even with a note off.
    // After 60 then 64, Close stops 64 and key 60 stays held; in the last case the off of 64 sets
    // CurrentNote to 64 though nothing sounded.
    const Case cases[] = {
        {"note then close", {{60, 100}}, {}, 60},
        {"note, its off, close", {{60, 100}, {60, 0}}, {}, 60},
        {"two notes: only the last is stopped", {{60, 100}, {64, 100}}, {60}, 64},
        {"off of a note never played", {{64, 0}}, {}, 64},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs its own engine because the two-note case leaves 60 held. The organ
        // sustains, so that note is still there to be found after Close.
        SoundEngine fresh(SoundEngine::Output::Offline);
        MyNotePlayer player(fresh);
        player.SetInstrument(20);
        for (auto [note, velocity] : c.plays)
            player.PlayNote(note, velocity);
        player.Close();
        EXPECT_FALSE(player.IsPlaying);
        EXPECT_EQ(player.CurrentNote, c.currentNote);
        std::set<int> held;
        for (auto [channel, key] : Held(fresh))
            held.insert(key);
        EXPECT_EQ(held, c.heldAfterClose);
    }
}

TEST_F(SoundEngineTest, PlayersOnDifferentProgramsGetDifferentChannels)
{
    NotePlayer piano(engine);
    NotePlayer organ(engine);
    piano.SetInstrument(1);
    organ.SetInstrument(20);
    piano.PlayNote(60, 90);
    organ.PlayNote(64, 90);
    ASSERT_NE(piano.Channel(), organ.Channel());
    EXPECT_NE(piano.Channel(), SoundEngine::kPercussionChannel);
    EXPECT_NE(organ.Channel(), SoundEngine::kPercussionChannel);
    EXPECT_EQ(engine.Instrument(piano.Channel()), 1);
    EXPECT_EQ(engine.Instrument(organ.Channel()), 20);
    const auto held = Held(engine);
    EXPECT_TRUE(held.count({piano.Channel(), 60}));
    EXPECT_TRUE(held.count({organ.Channel(), 64}));
}

TEST_F(SoundEngineTest, DrumKitPlaysOnThePercussionChannelAndChannelsAreReturned)
{
    NotePlayer drums(engine);
    drums.SetInstrument(SoundEngine::kDrumKit);
    drums.PlayNote(38, 100);
    EXPECT_EQ(drums.Channel(), SoundEngine::kPercussionChannel);
    EXPECT_GT(RenderPeak(engine, 100), kAudible);

    // Closing gives channels back: sixteen players in turn never run out of melodic channels.
    for (int i = 0; i < 40; ++i) {
        // The player is destroyed at the end of its pass and hands its channel back. Forty
        // players, on instruments 1 to 40, outnumber the 15 melodic channels, so channels that
        // were kept would run out on the way.
        NotePlayer p(engine);
        p.SetInstrument(1 + i);
        p.PlayNote(60, 1);
        EXPECT_EQ(engine.Instrument(p.Channel()), 1 + i);
        EXPECT_NE(p.Channel(), SoundEngine::kPercussionChannel);
        p.PlayNote(60, 0);
    }
}

TEST_F(SoundEngineTest, BeyondFifteenPlayersASharedChannelKeepsItsInstrument)
{
    // Holding the players here keeps their channels taken: instruments 1 to 15 fill the 15
    // channels other than percussion.
    std::vector<std::unique_ptr<NotePlayer>> players;
    std::set<int> channels;
    for (int i = 0; i < 15; ++i) {
        players.push_back(std::make_unique<NotePlayer>(engine));
        players.back()->SetInstrument(1 + i);
        players.back()->PlayNote(60, 1);
        channels.insert(players.back()->Channel());
    }
    EXPECT_EQ(channels.size(), 15u);
    NotePlayer late(engine);
    late.SetInstrument(4);
    late.PlayNote(62, 1);
    // No melodic channel is free for a sixteenth player, so it joins the one already set to its
    // instrument: players[3] was given 1 + 3 = 4. Joining another would change the instrument
    // under the player there.
    EXPECT_EQ(late.Channel(), players[3]->Channel());
    EXPECT_EQ(engine.Instrument(late.Channel()), 4);
}

// What note 60 at velocity 100 on channel 0 sounds like, rendered straight after it starts.
std::vector<float> FirstFramesOfNote(SoundEngine& engine)
{
    engine.NoteOn(0, 60, 100);
    // Left and right samples alternate, so 2048 frames fill 4096 floats. The note is not released,
    // so an engine that has been through here is no use for a second comparison.
    std::vector<float> stereo(4096);
    engine.Render(stereo.data(), 2048);
    return stereo;
}

// Compares sample by sample without aligning the two, so both notes must start at the same frame
// of their buffers. The longer vector's tail is ignored, and an empty vector gives 0.
float LargestDifference(const std::vector<float>& a, const std::vector<float>& b)
{
    float largest = 0.0f;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        largest = std::max(largest, std::fabs(a[i] - b[i]));
    return largest;
}

TEST_F(SoundEngineTest, LoadedInTheBackgroundAnInstrumentChosenMeanwhileIsTheOneThatPlays)
{
    constexpr int kXylophone = 14;
    SoundEngine atOnce(SoundEngine::Output::Offline);
    atOnce.SetInstrument(0, kXylophone);
    const std::vector<float> expected = FirstFramesOfNote(atOnce);
    // The control: piano differs from xylophone by more than kAudible, so a background render
    // within kSilence of the xylophone shows that the choice made while loading took effect.
    SoundEngine piano(SoundEngine::Output::Offline);
    piano.SetInstrument(0, 1);
    ASSERT_GT(LargestDifference(FirstFramesOfNote(piano), expected), kAudible);

    SoundEngine background(SoundEngine::Output::Offline, nullptr, SoundEngine::Loading::InBackground);
    QSignalSpy ready(&background, &SoundEngine::ready);
    EXPECT_FALSE(background.IsReady());
    background.SetInstrument(0, kXylophone);
    // A note before the soundfont is there is dropped: it must not sound into the level the
    // loading measures, nor later.
    background.NoteOn(0, 72, 100);
    EXPECT_EQ(background.Sequencer(), nullptr);
    // A note sequencer made meanwhile (a voice opened early) attaches once the engine has one.
    NoteSequencer early(background);
    EXPECT_FALSE(early.IsReady());
    // This runs the event loop until ready comes or 10 seconds pass. The spy has to be connected
    // before that, or the signal could be missed.
    ASSERT_TRUE(ready.wait(10000));
    EXPECT_TRUE(background.IsReady());
    EXPECT_TRUE(early.IsReady());
    EXPECT_TRUE(background.IsAudible());
    EXPECT_EQ(background.Instrument(0), kXylophone);
    EXPECT_TRUE(background.HeldVoices().empty());
    EXPECT_LT(LargestDifference(FirstFramesOfNote(background), expected), kSilence);
}

// A plain TEST, so the fixture's skip does not apply and it runs with no soundfont installed too.
TEST(SoundEngineAudio, RunsSilentWithoutADeviceAndSaysSoOnce)
{
    // This machine may or may not have an audio server; either way the engine must come up.
    SoundEngine engine(SoundEngine::Output::Audio);
    QSignalSpy notices(&engine, &SoundEngine::silentNotice);
    // The notice is posted as the engine opens: once a call posted after it has run, every
    // notice there is to say has been said.
    bool posted = false;
    QTimer::singleShot(0, &engine, [&] { posted = true; });
    ASSERT_EVENTUALLY_TRUE(posted);
    EXPECT_EQ(notices.count(), engine.IsAudible() ? 0 : 1);
    if (engine.IsAudible()) {
        EXPECT_FALSE(engine.AudioDriver().isEmpty());
        EXPECT_GT(engine.PeriodMs(), 0.0);
        return;
    }
    EXPECT_FALSE(engine.SilentReason().isEmpty());
    NotePlayer player(engine);
    player.PlayNote(60, 100); // playing while silent is harmless
    player.PlayNote(60, 0);
}

} // namespace
