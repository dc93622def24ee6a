// Notes held on a MIDI source when the echo goes off, the source goes away or changes, or its
// server stops: no key stays lit and no echoed note keeps sounding. And when the window that
// receives MIDI closes, the one activated before it receives instead.
#include "FakeMidiInput.h"
#include "RecordingSink.h"
#include "SoundTestSupport.h"

#include "mididevices/MidiCCWithDevice.h"
#include "settings/Prefs.h"
#include "sound/Midi_Framework.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <set>

namespace {

using hv::test::Held;
using hv::test::RenderPeak;

struct ReleaseCase {
    const char* name;
    std::function<void(Midi_Framework&, FakeMidiBackend&, MidiCCWithDevice&)> interrupt;
    bool keysStayLit; // the echo going off leaves the keys down: they still are
    QString idAfter;
};

class MidiReleaseTest : public ::testing::TestWithParam<ReleaseCase> { };

TEST_P(MidiReleaseTest, NothingStaysLitOrSounding)
{
    const ReleaseCase& c = GetParam();
    if (SoundEngine::FindSoundFont().isEmpty())
        GTEST_SKIP() << "no General MIDI soundfont installed";
    SoundEngine engine(SoundEngine::Output::Offline);
    Prefs prefs;
    prefs.Pref_MD_LastMidiDeviceUsed = 0;
    FakeMidiWorld world;
    world.sources = {"Keys", "Pads"};
    Midi_Framework midi(prefs, engine, [&] { return std::make_unique<FakeMidiBackend>(world); });
    midi.MD_Init();
    QWidget window;
    RecordingSink keyboard;
    // The church organ sounds for as long as its key is held.
    MidiCCWithDevice* bar = MidiCCWithDevice::ShowIn(midi, &window, &keyboard, [] { return 20; });
    ASSERT_EQ(bar->MidiLabelId()->text(), "0");

    world.last->Receive({0x90, 60, 100, 0x91, 64, 90});
    RenderPeak(engine, 100);
    ASSERT_EQ(Held(engine).size(), 2u);
    ASSERT_EQ(keyboard.LitKeys(), (std::set<int>{60, 64}));

    c.interrupt(midi, *world.last, *bar);

    EXPECT_TRUE(Held(engine).empty());
    RenderPeak(engine, 3000);
    EXPECT_LT(RenderPeak(engine, 100), 1e-4f);
    const std::set<int> lit = c.keysStayLit ? std::set<int>{60, 64} : std::set<int>{};
    EXPECT_EQ(keyboard.LitKeys(), lit);
    EXPECT_EQ(bar->MidiLabelId()->text(), c.idAfter);

    // Note-offs arriving late end nothing twice and sound nothing.
    if (world.last)
        world.last->Receive({0x80, 60, 0, 0x81, 64, 0});
    EXPECT_TRUE(keyboard.LitKeys().empty());
    EXPECT_TRUE(Held(engine).empty());
}

INSTANTIATE_TEST_SUITE_P(
    Interruptions, MidiReleaseTest,
    ::testing::Values(
        ReleaseCase{"echo off while held",
                    [](Midi_Framework&, FakeMidiBackend&, MidiCCWithDevice& bar) { bar.MidiSound_Action(); },
                    true, "0"},
        ReleaseCase{"source removed",
                    [](Midi_Framework&, FakeMidiBackend& b, MidiCCWithDevice&) {
                        b.AnnounceSources({"Pads"}); // the remaining source is then chosen
                    },
                    false, "0"},
        ReleaseCase{"source removed, none left",
                    [](Midi_Framework&, FakeMidiBackend& b, MidiCCWithDevice&) { b.AnnounceSources({}); },
                    false, ""},
        ReleaseCase{"source disconnected from outside",
                    [](Midi_Framework& midi, FakeMidiBackend& b, MidiCCWithDevice& bar) {
                        b.DisconnectFromOutside();
                        EXPECT_EQ(bar.PMDevice()->currentIndex(), -1);
                        EXPECT_FALSE(midi.IsConnectedTo(0));
                    },
                    false, ""},
        ReleaseCase{"all notes off on each channel",
                    [](Midi_Framework&, FakeMidiBackend& b, MidiCCWithDevice&) {
                        b.Receive({0xB0, 123, 0, 0xB1, 123, 0});
                    },
                    false, "0"},
        ReleaseCase{"source switched",
                    [](Midi_Framework&, FakeMidiBackend&, MidiCCWithDevice& bar) {
                        bar.PMDevice()->setCurrentIndex(1);
                    },
                    false, "1"},
        ReleaseCase{"server stopped",
                    [](Midi_Framework& midi, FakeMidiBackend& b, MidiCCWithDevice& bar) {
                        b.StopService();
                        EXPECT_TRUE(midi.MidiInputDeviceName.isEmpty());
                        EXPECT_EQ(bar.PMDevice()->count(), 0);
                        EXPECT_EQ(midi.SourceName(), "Keys"); // connected again when it returns
                    },
                    false, ""}),
    [](const auto& info) { return hv::test::CaseName(info); });

// MIDI input on a stand-in service, received by a device bar's keyboard view.
struct ShownInput {
    ShownInput()
    {
        MidiCCWithDevice::ShowIn(in.midi, &window, &keyboard, [] { return 1; });
    }
    FakeMidiBackend& Service() { return *in.world.last; }
    FakeMidiInput in;
    QWidget window;
    RecordingSink keyboard;
};

TEST(MidiAllNotesOff, EndsTheNotesOfItsChannelAlone)
{
    ShownInput shown;
    RecordingSink& keyboard = shown.keyboard;
    FakeMidiBackend& world = shown.Service();
    world.Receive({0x90, 60, 100, 0x90, 60, 100, 0x91, 64, 90, 0x91, 67, 90});
    world.Receive({0xB1, 123, 0});
    EXPECT_EQ(keyboard.LitKeys(), std::set<int>{60});
    world.Receive({0xB0, 120, 0}); // all sound off ends them too
    EXPECT_TRUE(keyboard.LitKeys().empty());
}

// One key, held by two channels of one source and by a second source: it stays lit and
// sounding until the last of them lets it go, whether by a release or by its connection going.
TEST(MidiHeldNotes, AKeyIsLetGoWhenTheLastSourceAndChannelHoldingItIs)
{
    ShownInput shown;
    FakeMidiInput& in = shown.in;
    RecordingSink& keyboard = shown.keyboard;
    FakeMidiBackend& service = shown.Service();
    constexpr MidiBackend::SourceId kFirst = 1, kSecond = 2;
    service.Receive({0x90, 60, 100, 0x91, 60, 100}, kFirst);
    service.Receive({0x92, 60, 100, 0x92, 62, 100}, kSecond);
    const auto sounding = [&] {
        std::set<int> keys;
        for (const auto& [channel, key] : Held(in.engine))
            keys.insert(key);
        return keys;
    };
    service.Receive({0x81, 60, 0}, kFirst);
    EXPECT_EQ(keyboard.LitKeys(), (std::set<int>{60, 62})) << "released on one channel, held on another";
    service.LoseConnection(kSecond);
    EXPECT_EQ(keyboard.LitKeys(), std::set<int>{60}) << "the second source's own key goes with it";
    EXPECT_EQ(sounding(), std::set<int>{60});
    service.Receive({0xB0, 123, 0}, kSecond); // another source's all-notes-off is not the first's
    service.Receive({0x80, 60, 0}, kSecond); // nor is a release of a note it does not hold
    EXPECT_EQ(keyboard.LitKeys(), std::set<int>{60});
    service.Receive({0x80, 60, 0}, kFirst);
    EXPECT_TRUE(keyboard.LitKeys().empty());
    EXPECT_TRUE(sounding().empty());
}

// An event whose source could not be told (0) still plays: its note-off lets the note go whoever
// holds it on that channel, and a note it pressed goes with any source's note-off of that note.
TEST(MidiHeldNotes, AnEventOfAnUnknownSourceIsTakenByNoteNumber)
{
    ShownInput shown;
    FakeMidiBackend& service = shown.Service();
    constexpr MidiBackend::SourceId kUnknown = 0, kKeys = 1;
    service.Receive({0x90, 60, 100}, kKeys);
    service.Receive({0x90, 62, 100}, kUnknown);
    service.Receive({0x90, 64, 100}, kKeys);
    ASSERT_EQ(shown.keyboard.LitKeys(), (std::set<int>{60, 62, 64}));
    service.Receive({0x80, 60, 0}, kUnknown);
    service.Receive({0x80, 62, 0}, kKeys);
    service.Receive({0x81, 64, 0}, kUnknown); // another channel's note is not this one
    EXPECT_EQ(shown.keyboard.LitKeys(), std::set<int>{64});
    EXPECT_EQ(Held(shown.in.engine).size(), 1u);
    service.Receive({0x80, 64, 0}, kUnknown);
    EXPECT_TRUE(shown.keyboard.LitKeys().empty());
    EXPECT_TRUE(Held(shown.in.engine).empty());
}

TEST(MidiReceiver, TheWindowActivatedBeforeTheClosedOneReceives)
{
    FakeMidiInput in;
    Midi_Framework& midi = in.midi;
    FakeMidiWorld& world = in.world;
    QWidget windows[3];
    RecordingSink keyboards[3];
    MidiCCWithDevice* bars[3];
    for (int i = 0; i < 3; ++i)
        bars[i] = MidiCCWithDevice::ShowIn(midi, &windows[i], &keyboards[i], [] { return 1; });
    // Activation order: 2, 0, 1 (latest last).
    for (int i : {2, 0, 1}) {
        QEvent activate(QEvent::WindowActivate);
        QCoreApplication::sendEvent(&windows[i], &activate);
    }
    ASSERT_EQ(midi.MidiReceiver(), &keyboards[1]);

    delete bars[1];
    world.last->Receive({0x90, 60, 100});
    EXPECT_EQ(keyboards[0].events.size(), 1u);
    delete bars[0];
    world.last->Receive({0x90, 62, 100});
    EXPECT_EQ(keyboards[2].events.size(), 1u);
    EXPECT_EQ(midi.BoundBar(), bars[2]);
    EXPECT_TRUE(keyboards[1].events.empty());
}

} // namespace
