// MIDI input end to end through a JACK dummy server that the test fixture runs: an output
// port of the test sends notes, the application's client lists it, connects, and the
// keyboard view stand-in sees the keys go down and up.
#include "RecordingSink.h"

#include "settings/Prefs.h"
#include "sound/MidiCCWithDevice.h"
#include "sound/Midi_Framework.h"
#include "sound/RtMidiBackend.h"
#include "sound/SoundEngine.h"
#include "widgets/GradiantCanvas13.h"
#include "widgets/LabelCanvas.h"

#include <QLabel>
#include <QTest>
#include <QWidget>

#include <rtmidi/RtMidi.h>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

class MidiJackTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        setenv("JACK_DEFAULT_SERVER", HV_TEST_JACK_SERVER, 1);
        setenv("JACK_NO_START_SERVER", "1", 1);
    }
};

TEST_F(MidiJackTest, NotesFromAJackPortMarkAndReleaseKeys)
{
    const std::string portName = "HV Test Keys";
    RtMidiOut out(RtMidi::UNIX_JACK, "HVTestSender");
    out.openVirtualPort(portName);

    SoundEngine engine(SoundEngine::Output::Offline);
    Prefs prefs;
    prefs.Pref_MD_LastMidiDeviceUsed = -1;
    Midi_Framework midi(prefs, engine, [] { return std::make_unique<RtMidiBackend>(RtMidiBackend::Api::Jack); });
    midi.MD_Init();
    ASSERT_EQ(midi.MD_LastError, 0) << Midi_Framework::MD_GetErrCodeString(midi.MD_LastError).toStdString();

    const int index = int(midi.MidiInputDeviceName.indexOf(QRegularExpression(".*HV Test Keys")));
    ASSERT_GE(index, 0) << midi.MidiInputDeviceName.join(" | ").toStdString();
    prefs.Pref_MD_LastMidiDeviceUsed = index;
    midi.CurrentInputDevice = index;

    QWidget window;
    window.resize(900, 600);
    RecordingSink keyboard;
    MidiCCWithDevice* bar = midi.MD_ShowMidiContainer(&window, &keyboard, [] { return 1; });
    ASSERT_EQ(bar->MidiLabelStatus()->Text(), "Device Ready");
    ASSERT_EQ(bar->MidiLabelId()->text(), QString::number(index));

    const std::vector<unsigned char> on{0x90, 60, 100};
    const std::vector<unsigned char> off{0x80, 60, 0};
    out.sendMessage(&on);
    ASSERT_TRUE(QTest::qWaitFor([&] { return keyboard.events.size() >= 1; }, 5000));
    out.sendMessage(&off);
    ASSERT_TRUE(QTest::qWaitFor([&] { return keyboard.events.size() >= 2; }, 5000));
    EXPECT_EQ(keyboard.events, (std::vector<RecordingSink::Event>{{0x90, 60, 100}, {0x80, 60, 0}}));
    EXPECT_EQ(bar->MidiLabelStatus()->Text(), "128 , 60 , 0");
}

TEST_F(MidiJackTest, ANewSourceIsNoticedAndAResetReconnects)
{
    SoundEngine engine(SoundEngine::Output::Offline);
    Prefs prefs;
    prefs.Pref_MD_LastMidiDeviceUsed = -1;
    Midi_Framework midi(prefs, engine, [] { return std::make_unique<RtMidiBackend>(RtMidiBackend::Api::Jack); });
    midi.MD_Init();
    ASSERT_EQ(midi.MD_LastError, 0);
    QWidget window;
    RecordingSink keyboard;
    MidiCCWithDevice* bar = midi.MD_ShowMidiContainer(&window, &keyboard, [] { return 1; });

    RtMidiOut out(RtMidi::UNIX_JACK, "HVTestLate");
    out.openVirtualPort("HV Late Keys");
    ASSERT_TRUE(QTest::qWaitFor([&] { return bar->PMDevice()->findText("HVTestLate:HV Late Keys") >= 0; }, 4000))
        << midi.MidiInputDeviceName.join(" | ").toStdString();

    bar->PMDevice()->setCurrentIndex(bar->PMDevice()->findText("HVTestLate:HV Late Keys"));
    bar->GradiantCanvas111_MenuChange(0); // reset: a new client and port
    ASSERT_EQ(midi.MD_LastError, 0);
    const int late = bar->PMDevice()->findText("HVTestLate:HV Late Keys");
    bar->PMDevice()->setCurrentIndex(late);
    ASSERT_EQ(bar->MidiLabelStatus()->Text(), "Device Ready");

    const std::vector<unsigned char> on{0x91, 64, 90};
    out.sendMessage(&on);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !keyboard.events.empty(); }, 5000));
    EXPECT_EQ(keyboard.events.front(), (RecordingSink::Event{0x91, 64, 90}));
}

} // namespace
