// A MIDI file played on the engine's synthesiser, rendered offline: it sounds, follows the
// volume, stops sounding on pause, ends by itself unless it loops, and never takes the
// engine's players' instruments.
#include "sound/MidiFilePlayer.h"
#include "sound/SoundEngine.h"
#include "support/Eventually.h"

#include "MediaFixtures.h"
#include "../sound/SoundTestSupport.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <fluidsynth.h>
#include <gtest/gtest.h>

#include <tuple>

namespace {

using hv::test::RenderPeak;

class MidiFilePlayerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!engine_.IsAudible())
            GTEST_SKIP() << "no General MIDI soundfont installed";
        ASSERT_TRUE(dir_.isValid());
        // Four notes of a quarter second: one second in all.
        path_ = dir_.filePath(QStringLiteral("tune.mid"));
        ASSERT_TRUE(hv::test::WriteFile(path_, hv::test::MidiFile({60, 64, 67, 72})));
    }

    SoundEngine engine_{SoundEngine::Output::Offline};
    QTemporaryDir dir_;
    QString path_;
};

TEST_F(MidiFilePlayerTest, RefusesWhatIsNoMidiFile)
{
    MidiFilePlayer player(engine_);
    const QString fake = dir_.filePath(QStringLiteral("fake.mid"));
    ASSERT_TRUE(hv::test::WriteFile(fake, "RIFF not midi"));
    EXPECT_FALSE(player.Load(fake));
    EXPECT_FALSE(player.Load(dir_.filePath(QStringLiteral("missing.mid"))));
    EXPECT_FALSE(player.IsLoaded());
    player.Play();
    EXPECT_FALSE(player.IsPlaying());
}

TEST_F(MidiFilePlayerTest, SoundsAtItsVolumeAndFallsSilentOnPause)
{
    MidiFilePlayer player(engine_);
    ASSERT_TRUE(player.Load(path_));
    player.Play();
    EXPECT_TRUE(player.IsPlaying());
    const float full = RenderPeak(engine_, 200);
    EXPECT_GT(full, 0.01f);

    player.SetVolume(0);
    RenderPeak(engine_, 100);
    EXPECT_LT(RenderPeak(engine_, 100), full / 20);

    player.SetVolume(127);
    player.Pause();
    EXPECT_FALSE(player.IsPlaying());
    RenderPeak(engine_, 500);
    EXPECT_LT(RenderPeak(engine_, 100), 0.001f);

    // Resumes where it left off and sounds again.
    player.Play();
    EXPECT_GT(RenderPeak(engine_, 200), 0.01f);
}

TEST_F(MidiFilePlayerTest, EndsByItselfUnlessLooping)
{
    MidiFilePlayer player(engine_);
    ASSERT_TRUE(player.Load(path_));
    QSignalSpy finished(&player, &MidiFilePlayer::finished);

    player.SetLoop(true);
    player.Play();
    RenderPeak(engine_, 1500);
    QTest::qWait(3 * MidiFilePlayer::kPollMs);
    EXPECT_TRUE(player.IsPlaying());
    EXPECT_EQ(finished.count(), 0);
    EXPECT_GT(RenderPeak(engine_, 200), 0.01f);

    // Off while playing: the current pass is the last.
    player.SetLoop(false);
    RenderPeak(engine_, 1500);
    EXPECT_EVENTUALLY_EQ(finished.count(), 1);
    EXPECT_FALSE(player.IsPlaying());

    // The next Play starts the file again.
    player.Play();
    EXPECT_GT(RenderPeak(engine_, 200), 0.01f);
}

// The file plays on channels of its own: a leased channel keeps its instrument while the file
// plays, and the metronome's clicks sound as woodblock clicks meanwhile.
TEST_F(MidiFilePlayerTest, NeverTakesALeasedChannelsInstrument)
{
    const int woodblock = engine_.LeaseChannel(116);
    engine_.SetInstrument(woodblock, 116);
    const int drums = engine_.LeaseChannel(SoundEngine::kDrumKit);
    engine_.SetInstrument(drums, SoundEngine::kDrumKit);
    MidiFilePlayer player(engine_);
    ASSERT_TRUE(player.Load(path_));
    player.SetLoop(true);
    player.Play();
    RenderPeak(engine_, 300);
    engine_.NoteOn(woodblock, 72, 100);
    RenderPeak(engine_, 100);
    bool clickHeard = false, fileHeard = false;
    for (const SoundEngine::Voice& voice : engine_.HeldVoices()) {
        clickHeard = clickHeard || (voice.channel == woodblock && voice.key == 72);
        fileHeard = fileHeard || voice.channel >= SoundEngine::kFileChannelBase;
    }
    EXPECT_TRUE(clickHeard);
    EXPECT_TRUE(fileHeard);
    for (const auto& [channel, bank, program] : {std::tuple{woodblock, 0, 115}, std::tuple{drums, 128, 0}}) {
        int sfont = 0, hasBank = -1, hasProgram = -1;
        fluid_synth_get_program(engine_.Synth(), channel, &sfont, &hasBank, &hasProgram);
        EXPECT_EQ(hasBank, bank) << "channel " << channel;
        EXPECT_EQ(hasProgram, program) << "channel " << channel;
    }
    // The file's own percussion channel is a drum channel too.
    int sfont = 0, bank = -1, program = -1;
    fluid_synth_get_program(engine_.Synth(), SoundEngine::kFileChannelBase + SoundEngine::kPercussionChannel, &sfont,
                            &bank, &program);
    EXPECT_EQ(bank, 128);
    player.Unload();
    for (const SoundEngine::Voice& voice : engine_.HeldVoices())
        EXPECT_LT(voice.channel, SoundEngine::kFileChannelBase) << "a note of the file still held";
    engine_.ReleaseChannel(woodblock);
    engine_.ReleaseChannel(drums);
}

} // namespace
