// The metronome voice: which instrument and which notes each click and preview uses.
#include "sound/DrumKitMidi.h"

#include "SoundTestSupport.h"

#include "settings/Prefs.h"
#include "sound/NotePlayer.h"

#include <QComboBox>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fluidsynth.h>
#include <vector>

using hv::test::Held;

namespace {

// Members are built in the order declared and destroyed in reverse, so engine and prefs must stay
// above voice, which is constructed from both.
class DrumKitMidiTest : public ::testing::Test {
protected:
    // Notes started by the call, as (channel, key); clicks are never stopped, so the voices
    // still held right after the call are exactly the ones it started.
    std::set<std::pair<int, int>> Click(bool first, int velocity = 100, int preview = 0)
    {
        // Only the difference from this snapshot is returned, so a key already held when the call
        // begins would be missing from the result even if the call struck it again.
        const auto before = Held(engine);
        voice.PlayNote(first, velocity, preview);
        std::set<std::pair<int, int>> started;
        for (const auto& held : Held(engine)) {
            if (!before.count(held))
                started.insert(held);
        }
        engine.Render(buffer.data(), 4096); // let the click end before the next
        // Releases whatever still sounds, so that the same key struck next counts as new: the
        // woodblock test plays 72 three times running, and one left held would make the next
        // result empty.
        for (const auto& [ch, key] : Held(engine))
            engine.NoteOff(ch, key);
        return started;
    }

    // Init is left to each test, because the preferences it reads have to be set first and one
    // test looks at the voice before Init.
    void SetUp() override
    {
        if (SoundEngine::FindSoundFont().isEmpty())
            GTEST_SKIP() << "no General MIDI soundfont installed";
    }

    SoundEngine engine{SoundEngine::Output::Offline};
    Prefs prefs;
    DrumKitMidi voice{engine, prefs};
    // Two floats a frame: the 4096 frames rendered in Click fill these 8192 exactly, so the two
    // sizes change together.
    std::vector<float> buffer = std::vector<float>(8192);
};

TEST_F(DrumKitMidiTest, WoodblockPlaysSixtyOnTheFirstBeatAndSeventyTwoOnTheOthers)
{
    prefs.Pref_UseDrumKit = false;
    voice.Init();
    ASSERT_EQ(voice.DrumNotePlayer()->Instrument(), DrumKitMidi::kWoodblock);
    std::vector<int> keys;
    for (bool first : {true, false, false, false}) {
        const auto started = Click(first);
        ASSERT_EQ(started.size(), 1u);
        EXPECT_NE(started.begin()->first, SoundEngine::kPercussionChannel);
        keys.push_back(started.begin()->second);
    }
    EXPECT_EQ(keys, (std::vector<int>{60, 72, 72, 72}));
    // Asks the engine as well as the player, so the channel itself must hold the woodblock.
    EXPECT_EQ(engine.Instrument(voice.DrumNotePlayer()->Channel()), DrumKitMidi::kWoodblock);
}

TEST_F(DrumKitMidiTest, DrumKitPlaysTheChosenSoundsOnThePercussionChannel)
{
    prefs.Pref_UseDrumKit = true;
    // The preference is an index into the list of names, not a key. The list starts at key 35, so
    // 15 sounds key 50 and 41 sounds key 76.
    prefs.Pref_FirstBeatSound = 15; // "High Tom"
    prefs.Pref_OtherBeatSound = 41; // "Hi Wood Block"
    voice.Init();
    EXPECT_EQ(voice.TabDrumKitInstrument().at(15), "High Tom");
    EXPECT_EQ(voice.TabDrumKitInstrument().at(41), "Hi Wood Block");
    EXPECT_EQ(Click(true), (std::set<std::pair<int, int>>{{SoundEngine::kPercussionChannel, 50}}));
    EXPECT_EQ(Click(false), (std::set<std::pair<int, int>>{{SoundEngine::kPercussionChannel, 76}}));
}

TEST_F(DrumKitMidiTest, PreviewUsesTheDrumKitAndLeavesTheWoodblockInPlace)
{
    prefs.Pref_UseDrumKit = false;
    voice.Init();
    // A preview is given as the key itself, not as a list index: 38 comes back as 38, on the
    // percussion channel although the drum kit is switched off. Click's default of 0 asks for an
    // ordinary click.
    EXPECT_EQ(Click(false, 60, 38), (std::set<std::pair<int, int>>{{SoundEngine::kPercussionChannel, 38}}));
    EXPECT_EQ(voice.DrumNotePlayer()->Instrument(), DrumKitMidi::kWoodblock);
    const auto next = Click(true);
    ASSERT_EQ(next.size(), 1u);
    EXPECT_EQ(next.begin()->second, 60);
    EXPECT_EQ(engine.Instrument(next.begin()->first), DrumKitMidi::kWoodblock);
}

TEST_F(DrumKitMidiTest, SettingsSwitchTheVoiceAndInitRunsOnce)
{
    QComboBox menu;
    menu.addItems(voice.TabDrumKitInstrument());
    EXPECT_EQ(menu.count(), 0); // nothing loaded before Init

    voice.Init();
    NotePlayer* player = voice.DrumNotePlayer();
    voice.Init();
    // Still 48 after the second Init: names appended twice would make 96.
    EXPECT_EQ(voice.TabDrumKitInstrument().size(), 48);
    EXPECT_EQ(voice.DrumNotePlayer(), player);

    menu.addItem("kept");
    menu.addItems(voice.TabDrumKitInstrument());
    // The item already there stays in row 0, which moves each name one row down: list index 0 is
    // row 1 and index 47 is row 48.
    ASSERT_EQ(menu.count(), 49);
    EXPECT_EQ(menu.itemText(1), "Acoustic Bass Drum");
    EXPECT_EQ(menu.itemText(48), "Shaker");

    prefs.Pref_UseDrumKit = true;
    voice.ApplyAppSettings();
    // Read through the pointer taken before the switch, so the same player has to change
    // instrument in place.
    EXPECT_EQ(player->Instrument(), SoundEngine::kDrumKit);
    prefs.Pref_UseDrumKit = false;
    voice.ApplyAppSettings();
    EXPECT_EQ(player->Instrument(), DrumKitMidi::kWoodblock);
}

// Clicks are dry: with the synthesiser's reverb and chorus on, a click (Claves, the woodblock)
// sounds exactly as with them off, so no echo of it follows. The channel a dry click gave back
// has the effects again for the next player.
TEST_F(DrumKitMidiTest, ClicksHaveNoReverbOrChorusAndTheirChannelGetsThemBack)
{
    // Each run has an engine of its own and renders from its first frame, so two runs can be
    // compared sample by sample.
    const auto clickAudio = [](bool useDrumKit, bool effects) {
        SoundEngine engine(SoundEngine::Output::Offline);
        fluid_synth_reverb_on(engine.Synth(), -1, effects ? 1 : 0);
        fluid_synth_chorus_on(engine.Synth(), -1, effects ? 1 : 0);
        Prefs prefs;
        prefs.Pref_UseDrumKit = useDrumKit;
        prefs.Pref_FirstBeatSound = 75 - DrumKitMidi::kFirstPercussionKey; // Claves
        DrumKitMidi voice(engine, prefs);
        voice.Init();
        voice.PlayNote(true, 100, 0);
        // One second of sound, at two floats a frame.
        std::vector<float> audio(size_t(engine.SampleRate()) * 2);
        engine.Render(audio.data(), int(audio.size() / 2));
        return audio;
    };
    for (const bool useDrumKit : {false, true}) {
        const std::vector<float> wet = clickAudio(useDrumKit, true);
        const std::vector<float> dry = clickAudio(useDrumKit, false);
        float peak = 0, difference = 0;
        for (size_t i = 0; i < wet.size(); ++i) {
            peak = std::max(peak, std::abs(dry[i]));
            difference = std::max(difference, std::abs(wet[i] - dry[i]));
        }
        EXPECT_GT(peak, 0.01f) << (useDrumKit ? "claves" : "woodblock");
        // The tolerance follows the click's own level: a peak of 0.5 allows a difference of
        // 0.00005. The floor on the peak above keeps a nearly silent render from passing.
        EXPECT_LT(difference, peak / 10000) << (useDrumKit ? "claves" : "woodblock");
    }

    prefs.Pref_UseDrumKit = false;
    voice.Init();
    const int woodblockChannel = voice.ClickChannel();
    prefs.Pref_UseDrumKit = true;
    voice.ApplyAppSettings();
    NotePlayer piano(engine);
    // The check below means something only if the new player got the very channel the woodblock
    // gave up when the drum kit took over.
    ASSERT_EQ(piano.PlayingChannel(), woodblockChannel);
    // A channel leased while the piano holds the other one serves as the reference, so no send
    // level is written into the test.
    const int fresh = engine.LeaseChannel(1);
    for (const int send : {GEN_REVERBSEND, GEN_CHORUSSEND})
        EXPECT_EQ(fluid_synth_get_gen(engine.Synth(), woodblockChannel, send),
                  fluid_synth_get_gen(engine.Synth(), fresh, send))
            << "generator " << send;
}

} // namespace
