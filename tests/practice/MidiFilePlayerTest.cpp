// A MIDI file played on the engine's synthesiser, rendered offline: it sounds, follows the
// volume, stops sounding on pause, ends by itself unless it loops, and never takes the
// engine's players' instruments.
#include "sound/MidiFilePlayer.h"

#include "MediaFixtures.h"

#include "../sound/SoundTestSupport.h"
#include "sound/SoundEngine.h"
#include "support/Eventually.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <fluidsynth.h>
#include <tuple>
#include <vector>

namespace {

using hv::test::RenderPeak;

// The generators of each voice held on channel with key: set from the preset that started
// it, so that two voices of one key and velocity are alike exactly when their instruments are.
std::vector<std::vector<float>> VoicesOf(SoundEngine& engine, int channel, int key)
{
    std::vector<fluid_voice_t*> voices(256, nullptr);
    fluid_synth_get_voicelist(engine.Synth(), voices.data(), int(voices.size()), -1);
    std::vector<std::vector<float>> found;
    for (fluid_voice_t* voice : voices) {
        if (!voice || !fluid_voice_is_on(voice) || fluid_voice_get_channel(voice) != channel
            || fluid_voice_get_key(voice) != key)
            continue;
        std::vector<float> gens;
        for (int gen = 0; gen < GEN_LAST; ++gen)
            gens.push_back(fluid_voice_gen_get(voice, gen));
        found.push_back(std::move(gens));
    }
    std::sort(found.begin(), found.end());
    return found;
}

// The voices of key at velocity 100 on instrument (program counted from 1), played directly.
std::vector<std::vector<float>> ReferenceVoices(SoundEngine& engine, int instrument, int key)
{
    const int channel = engine.LeaseChannel(instrument);
    engine.SetInstrument(channel, instrument);
    engine.NoteOn(channel, key, 100);
    RenderPeak(engine, 20);
    const std::vector<std::vector<float>> voices = VoicesOf(engine, channel, key);
    engine.NoteOff(channel, key);
    engine.ReleaseChannel(channel);
    RenderPeak(engine, 500);
    return voices;
}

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

    // Plays a file of track's events from its start.
    void PlayTrack(MidiFilePlayer& player, const QByteArray& track)
    {
        const QString path = dir_.filePath(QStringLiteral("track.mid"));
        ASSERT_TRUE(hv::test::WriteFile(path, hv::test::MidiFileOfTrack(track)));
        ASSERT_TRUE(player.Load(path));
        player.Play();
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

// A program change and a note of the same moment: the note sounds on the new program, at every
// such moment of the file.
TEST_F(MidiFilePlayerTest, AProgramChangeTakesEffectBeforeANoteOfTheSameMoment)
{
    constexpr int kKey = 72;
    constexpr int kXylophone = 14;
    const auto xylophone = ReferenceVoices(engine_, kXylophone, kKey);
    const auto piano = ReferenceVoices(engine_, 1, kKey);
    ASSERT_FALSE(xylophone.empty());
    ASSERT_NE(xylophone, piano);

    QByteArray track;
    const int programs[] = {kXylophone, 1, kXylophone, 1};
    for (const int program : programs) {
        track.append(char(0x00)).append(char(0xC0)).append(char(program - 1));
        track.append(char(0x00)).append(char(0x90)).append(char(kKey)).append(char(100));
        track.append(char(48)).append(char(0x80)).append(char(kKey)).append(char(0));
    }
    MidiFilePlayer player(engine_);
    ASSERT_NO_FATAL_FAILURE(PlayTrack(player, track));
    // A moment every 250 ms from the start; each looked at 50 ms into it.
    RenderPeak(engine_, 50);
    for (size_t i = 0; i < std::size(programs); ++i) {
        EXPECT_EQ(VoicesOf(engine_, SoundEngine::kFileChannelBase, kKey),
                  programs[i] == kXylophone ? xylophone : piano)
            << "note " << i + 1;
        RenderPeak(engine_, 250);
    }
}

// A note that starts and ends at one moment, in that order, ends: the sequencer would put a
// moment's note-offs before its note-ons, and the note would hold on.
TEST_F(MidiFilePlayerTest, MessagesOfOneMomentApplyInTheFilesOrder)
{
    constexpr int kKey = 67;
    QByteArray track;
    track.append(char(0x00)).append(char(0x90)).append(char(kKey)).append(char(100));
    track.append(char(0x00)).append(char(0x80)).append(char(kKey)).append(char(0));
    track.append(char(96)).append(char(0x90)).append(char(kKey + 1)).append(char(100));
    track.append(char(48)).append(char(0x80)).append(char(kKey + 1)).append(char(0));
    MidiFilePlayer player(engine_);
    ASSERT_NO_FATAL_FAILURE(PlayTrack(player, track));
    RenderPeak(engine_, 100);
    EXPECT_TRUE(VoicesOf(engine_, SoundEngine::kFileChannelBase, kKey).empty());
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
    // A few milliseconds: a woodblock's sample in a small soundfont is over within 100 ms.
    RenderPeak(engine_, 5);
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
    fluid_synth_get_program(engine_.Synth(), SoundEngine::kFileChannelBase + SoundEngine::kPercussionChannel,
                            &sfont, &bank, &program);
    EXPECT_EQ(bank, 128);
    player.Unload();
    for (const SoundEngine::Voice& voice : engine_.HeldVoices())
        EXPECT_LT(voice.channel, SoundEngine::kFileChannelBase) << "a note of the file still held";
    engine_.ReleaseChannel(woodblock);
    engine_.ReleaseChannel(drums);
}

} // namespace
