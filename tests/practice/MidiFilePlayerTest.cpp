// A MIDI file played by FluidSynth's file player on the engine's synthesiser, rendered
// offline: it sounds, follows the volume, stops sounding on pause, ends by itself unless it
// loops, and gives the engine's players their instruments back.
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
    EXPECT_TRUE(QTest::qWaitFor([&] { return finished.count() == 1; }, hvt::kEventuallyMs));
    EXPECT_FALSE(player.IsPlaying());

    // The next Play starts the file again.
    player.Play();
    EXPECT_GT(RenderPeak(engine_, 200), 0.01f);
}

TEST_F(MidiFilePlayerTest, GivesTheEnginesChannelsBackWhenDone)
{
    const int channel = engine_.LeaseChannel(116);
    engine_.SetInstrument(channel, 116);
    {
        MidiFilePlayer player(engine_);
        ASSERT_TRUE(player.Load(path_));
        player.Play();
        RenderPeak(engine_, 100);
        int sfont = 0, bank = 0, program = 0;
        fluid_synth_get_program(engine_.Synth(), channel, &sfont, &bank, &program);
        // The file's own program change (program 1) took the channel while it played.
        EXPECT_EQ(program, 0);
    }
    int sfont = 0, bank = 0, program = 0;
    fluid_synth_get_program(engine_.Synth(), channel, &sfont, &bank, &program);
    EXPECT_EQ(program, 115);
    EXPECT_TRUE(engine_.HeldVoices().empty());
    engine_.ReleaseChannel(channel);
}

} // namespace
