// Received bytes through the dispatcher: what the keyboard view, the echo player and the
// status label get for each kind of packet.
#include "FakeMidiInput.h"
#include "RecordingSink.h"
#include "SoundTestSupport.h"

#include "mididevices/MidiCCWithDevice.h"
#include "settings/Prefs.h"
#include "sound/MidiMessages.h"
#include "sound/Midi_Framework.h"
#include "widgets/LabelCanvas.h"

#include <QLabel>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

using Packet = std::vector<unsigned char>;
using Event = RecordingSink::Event;

struct DispatchCase {
    const char* name;
    std::vector<Packet> packets;
    bool echo;
    std::vector<Event> keyboard;
    QString label;
    std::set<int> echoHeld;
};

void PrintTo(const DispatchCase& c, std::ostream* os)
{
    *os << c.name;
}

class MidiDispatchTest : public ::testing::TestWithParam<DispatchCase> { };

TEST_P(MidiDispatchTest, KeyboardEchoAndLabel)
{
    const DispatchCase& c = GetParam();
    FakeMidiInput in;
    SoundEngine& engine = in.engine;
    Midi_Framework& midi = in.midi;
    FakeMidiWorld& world = in.world;
    QWidget window;
    RecordingSink keyboard;
    MidiCCWithDevice* bar = MidiCCWithDevice::ShowIn(midi, &window, &keyboard, [] { return 20; });
    ASSERT_NE(bar, nullptr);
    midi.SetNoteOn(c.echo);
    bar->MidiLabelStatus()->SetText("before");

    for (const Packet& p : c.packets)
        world.last->Receive(p);

    EXPECT_EQ(keyboard.events, c.keyboard);
    EXPECT_EQ(bar->MidiLabelStatus()->Text(), c.label);
    std::set<int> held;
    for (const auto& v : engine.HeldVoices())
        held.insert(v.key);
    if (!SoundEngine::FindSoundFont().isEmpty()) {
        EXPECT_EQ(held, c.echoHeld);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Packets, MidiDispatchTest,
    ::testing::Values(
        DispatchCase{"note on", {{144, 60, 100}}, true, {Pressed(60, 100)}, "144 , 60 , 100", {60}},
        DispatchCase{"note off keeps its velocity",
                     {{144, 60, 100}, {128, 60, 64}},
                     true,
                     {Pressed(60, 100), Released(60, 64)},
                     "128 , 60 , 64",
                     {}},
        DispatchCase{"channel 10 is a note like any other",
                     {{153, 38, 90}},
                     true,
                     {Pressed(38, 90, 9)},
                     "153 , 38 , 90",
                     {38}},
        DispatchCase{"velocity 0 is a release",
                     {{144, 60, 100}, {144, 60, 0}},
                     true,
                     {Pressed(60, 100), Released(60)},
                     "144 , 60 , 0",
                     {}},
        DispatchCase{"two bytes: velocity 0", {{144, 60}}, true, {Released(60)}, "144 , 60 , 0", {}},
        DispatchCase{"one packet, two notes",
                     {{144, 60, 100, 144, 64, 100}},
                     true,
                     {Pressed(60, 100), Pressed(64, 100)},
                     "144 , 64 , 100",
                     {60, 64}},
        DispatchCase{"running status",
                     {{144, 60, 100, 64, 100, 60, 0}},
                     true,
                     {Pressed(60, 100), Pressed(64, 100), Released(60)},
                     "144 , 60 , 0",
                     {64}},
        DispatchCase{
            "clock inside a note", {{144, 0xF8, 60, 100}}, true, {Pressed(60, 100)}, "144 , 60 , 100", {60}},
        DispatchCase{"active sensing empties the label", {{254}}, true, {}, "", {}},
        DispatchCase{"control change empties the label", {{176, 64, 127}}, true, {}, "", {}},
        DispatchCase{"a note cut by a status byte is dropped", {{144, 60, 200, 5}}, true, {}, "", {}},
        DispatchCase{"sysex is skipped",
                     {{0xF0, 1, 2, 3, 0xF7, 144, 61, 90}},
                     true,
                     {Pressed(61, 90)},
                     "144 , 61 , 90",
                     {61}},
        DispatchCase{"sysex cancels running status",
                     {{144, 60, 100, 0xF0, 1, 2, 0xF7, 62, 100}},
                     true,
                     {Pressed(60, 100)},
                     "144 , 60 , 100",
                     {60}},
        DispatchCase{"system common cancels running status",
                     {{144, 60, 100, 0xF1, 5, 62, 100}},
                     true,
                     {Pressed(60, 100)},
                     "",
                     {60}},
        DispatchCase{"real time keeps running status",
                     {{144, 60, 100, 0xFE, 62, 100}},
                     true,
                     {Pressed(60, 100), Pressed(62, 100)},
                     "144 , 62 , 100",
                     {60, 62}},
        DispatchCase{"unterminated sysex holds up no later packet",
                     {{0xF0, 1, 2, 0xF7, 144, 52, 100}, {0xF0, 1}, {144, 53, 90}},
                     true,
                     {Pressed(52, 100), Pressed(53, 90)},
                     "144 , 53 , 90",
                     {52, 53}},
        DispatchCase{"three packets in order",
                     {{144, 60, 90}, {144, 62, 90}, {128, 60, 0}},
                     true,
                     {Pressed(60, 90), Pressed(62, 90), Released(60)},
                     "128 , 60 , 0",
                     {62}},
        DispatchCase{"echo off: marked and shown, not heard",
                     {{144, 60, 100}},
                     false,
                     {Pressed(60, 100)},
                     "144 , 60 , 100",
                     {}},
        DispatchCase{"empty packet", {{}}, true, {}, "before", {}}),
    [](const auto& info) { return hv::test::CaseName(info); });

TEST(MidiDispatch, WithNothingBoundOrNeverInitialisedNothingBreaks)
{
    SoundEngine engine(SoundEngine::Output::Offline);
    Prefs prefs;
    FakeMidiWorld world;
    Midi_Framework midi(prefs, engine, [&] { return std::make_unique<FakeMidiBackend>(world); });
    // Opened by a reset only: notes are marked but neither echoed nor shown.
    midi.MD_Reset();
    EXPECT_FALSE(midi.CopyOn);
    EXPECT_FALSE(midi.NoteOn());
    midi.MD_DispatchPacket({144, 60, 100}); // no keyboard, no label yet
    QWidget window;
    RecordingSink keyboard;
    MidiCCWithDevice* bar = MidiCCWithDevice::ShowIn(midi, &window, &keyboard, [] { return 1; });
    const QString shown = bar->MidiLabelStatus()->Text();
    midi.MD_DispatchPacket({144, 60, 100});
    EXPECT_EQ(keyboard.events, (std::vector<Event>{Pressed(60, 100)}));
    EXPECT_EQ(bar->MidiLabelStatus()->Text(), shown);
    EXPECT_EQ(midi.ThePlayer(), nullptr);

    // A closed window's keyboard never receives notes again.
    delete bar;
    midi.MD_DispatchPacket({144, 62, 100});
    EXPECT_EQ(keyboard.events.size(), 1u);
}

TEST(MidiMessages, SplitKeepsMessagesWholeAndDropsJunk)
{
    using L = std::vector<hv::MidiMessage>;
    EXPECT_EQ(hv::SplitMidiPacket({192, 5, 144, 60, 1}), (L{{192, 5, 0, {}}, {144, 60, 1, Pressed(60, 1)}}));
    EXPECT_EQ(hv::SplitMidiPacket({60, 100}), L{}); // data with no status
    EXPECT_EQ(hv::SplitMidiPacket({224, 0, 64}), (L{{224, 0, 64, {}}}));
    // A data byte of 128 or more is a status byte: the note it cuts is dropped whole.
    EXPECT_EQ(hv::SplitMidiPacket({144, 200, 100}), (L{{200, 100, 0, {}}}));
}

TEST(MidiMessages, NotesAreClassifiedAsTheyAreRead)
{
    const std::pair<std::vector<unsigned char>, std::optional<hv::MidiNote>> cases[] = {
        {{0x90, 60, 100}, Pressed(60, 100)},
        {{0x9F, 60, 0}, Released(60, 0, 15)}, // a note-on of velocity 0 is a release
        {{0x83, 61, 64}, Released(61, 64, 3)},
        {{0x80, 61, 0}, Released(61)},
        {{0xA0, 60, 10}, std::nullopt}, // aftertouch names a note but presses none
        {{0xB0, 123, 0}, std::nullopt},
    };
    for (const auto& [bytes, note] : cases) {
        const std::vector<hv::MidiMessage> read = hv::SplitMidiPacket(bytes);
        ASSERT_EQ(read.size(), 1u);
        EXPECT_EQ(read[0].note, note) << int(bytes[0]) << " " << int(bytes[1]) << " " << int(bytes[2]);
    }
}

} // namespace
