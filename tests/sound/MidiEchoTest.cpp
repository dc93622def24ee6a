// The echo sounds a received note on the thread that received it (RtMidi's): a GUI thread that
// handles no event meanwhile holds back the keys, not the sound.
#include "RecordingSink.h"
#include "SoundTestSupport.h"

#include "settings/Prefs.h"
#include "sound/Midi_Framework.h"
#include "sound/NotePlayer.h"
#include "sound/RtMidiBackend.h"
#include "support/Eventually.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

using hv::test::Held;
using hv::test::HoldsWithoutEvents;

TEST(MidiEcho, ANoteSoundsOnTheReceivingThreadWhileTheGuiThreadIsBusy)
{
    if (SoundEngine::FindSoundFont().isEmpty())
        GTEST_SKIP() << "no General MIDI soundfont installed";
    SoundEngine engine(SoundEngine::Output::Offline);
    Prefs prefs;
    RtMidiBackend* rtmidi = nullptr;
    Midi_Framework midi(prefs, engine, [&] {
        auto backend = std::make_unique<RtMidiBackend>();
        rtmidi = backend.get();
        return backend;
    });
    // Without a sequencer device the port does not open; what RtMidi's thread hands over is
    // taken all the same.
    midi.MD_Init();
    ASSERT_NE(rtmidi, nullptr);
    RecordingSink keyboard;
    int instrument = 20; // a church organ sustains
    midi.MD_SetUpEnvironment(nullptr, &keyboard, [&] { return instrument; });
    midi.SyncEchoInstrument();
    const auto receive
        = [&](std::vector<unsigned char> bytes) { std::thread([&] { rtmidi->OnMessage(bytes); }).join(); };

    // A note on each of two channels; the release of one leaves the other sounding.
    receive({0x90, 60, 100, 0x91, 64, 90});
    EXPECT_TRUE(HoldsWithoutEvents([&] { return Held(engine).size() == 2; })) << Held(engine).size();
    // On the echo player's channel, with the keyboard's instrument.
    const int channel = midi.ThePlayer()->Channel();
    EXPECT_EQ(Held(engine), (std::set<std::pair<int, int>>{{channel, 60}, {channel, 64}}));
    EXPECT_EQ(engine.Instrument(channel), 20);
    receive({0x80, 60, 0});
    EXPECT_TRUE(HoldsWithoutEvents([&] { return Held(engine).size() == 1; })) << Held(engine).size();
    EXPECT_TRUE(keyboard.events.empty()); // the keys wait for the GUI thread

    EXPECT_EVENTUALLY_EQ(keyboard.LitKeys(), std::set<int>{64});
    // Echo off while held: the note ends, and its release, received later, sounds nothing.
    midi.SetNoteOn(false);
    EXPECT_TRUE(Held(engine).empty());
    midi.SetNoteOn(true);
    receive({0x81, 64, 0});
    EXPECT_EVENTUALLY_TRUE(keyboard.LitKeys().empty());
    EXPECT_TRUE(Held(engine).empty());

    // The keyboard's instrument becomes the drum kit: the echo follows it to the percussion channel.
    instrument = SoundEngine::kDrumKit;
    midi.SyncEchoInstrument();
    receive({0x90, 38, 100});
    EXPECT_TRUE(HoldsWithoutEvents([&] { return !Held(engine).empty(); }));
    EXPECT_EQ(Held(engine), (std::set<std::pair<int, int>>{{SoundEngine::kPercussionChannel, 38}}));
}

} // namespace
