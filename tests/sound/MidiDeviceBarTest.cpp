// MIDI input state, the device bar and the source list window against a stand-in MIDI service.
#include "FakeMidiBackend.h"
#include "RecordingSink.h"

#include "mididevices/MidiCCWithDevice.h"
#include "mididevices/wMidiDevice.h"
#include "platform/Texts.h"
#include "settings/Prefs.h"
#include "sound/AlsaDevices.h"
#include "sound/JackClient.h"
#include "sound/JackMidiBackend.h"
#include "sound/JackServer.h"
#include "sound/Midi_Framework.h"
#include "sound/NotePlayer.h"
#include "sound/RtMidiBackend.h"
#include "sound/SoundEngine.h"
#include "sound/SoundServices.h"
#include "support/Eventually.h"
#include "support/TabStops.h"
#include "widgets/GradientButton.h"
#include "widgets/LabelCanvas.h"

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <rtmidi/RtMidi.h>

namespace {

void Click(GradientButton* button)
{
    button->PressAt(5, 5);
    button->ReleaseAt(5, 5);
}

class MidiDeviceBarTest : public ::testing::Test {
protected:
    MidiDeviceBarTest() { world.sources = {"Piano A", "Pads B", "Drums C"}; }

    MidiCCWithDevice* OpenWindow(QWidget& window, RecordingSink& keyboard)
    {
        window.resize(900, 600);
        return MidiCCWithDevice::ShowIn(midi, &window, &keyboard, [] { return 5; });
    }

    SoundEngine engine{SoundEngine::Output::Offline};
    Prefs prefs;
    FakeMidiWorld world;
    Midi_Framework midi{prefs, engine, [this] { return std::make_unique<FakeMidiBackend>(world); }};
    QWidget window1, window2;
    RecordingSink keyboard1, keyboard2;
};

TEST(MidiErrorTexts, CodesMapToTheirTexts)
{
    const std::pair<int, const char*> cases[] = {
        {0, "Device Ready"},
        {-1, "Not initialized"},
        {-2, ""},
        {-3, "No Midi device found"},
        {-10, "Unable to reitinialise"},
        {-20, "MidiClient Not Initialised"},
        {-21, "MidiPort Not Initialised"},
        {-22, "MidiPort Open Failed"},
        {-23, "Waiting for the device"},
        {-24, "MidiPort ConnectSource Failed"},
        {-999, ""},
        {-1000, "WinMidiInput Error"},
        {-10837, "WinMidiInput Error"},
        {5, ""},
    };
    for (auto [code, text] : cases)
        EXPECT_EQ(Midi_Framework::MD_GetErrCodeString(code), QString::fromUtf8(text)) << code;
}

TEST_F(MidiDeviceBarTest, InitListsSourcesAndConnectsNothingUntilABarOpens)
{
    prefs.Pref_MD_LastMidiDeviceUsed = -1;
    midi.MD_Init();
    EXPECT_EQ(midi.MD_LastError, 0);
    EXPECT_EQ(midi.MidiInputDeviceID, (QList<int>{0, 1, 2}));
    EXPECT_EQ(midi.MidiInputDeviceName, world.sources);
    EXPECT_TRUE(midi.CopyOn);
    EXPECT_TRUE(midi.NoteOn());
    EXPECT_EQ(world.calls, (QStringList{"open Harmovia HV In"}));

    // First launch: row 0 is connected with nothing disconnected before.
    MidiCCWithDevice* bar = OpenWindow(window1, keyboard1);
    EXPECT_EQ(world.calls.mid(1), (QStringList{"connect 0 Piano A"}));
    EXPECT_EQ(bar->PMDevice()->count(), 3);
    EXPECT_EQ(bar->PMDevice()->currentIndex(), 0);
    EXPECT_EQ(bar->MidiLabelId()->text(), "0");
    EXPECT_EQ(bar->MidiLabelStatus()->Text(), "Device Ready");
    EXPECT_EQ(bar->MidiLabelStatus()->y(), 4);
    EXPECT_EQ(midi.CurrentInputDevice, 0);
    EXPECT_EQ(bar->geometry(), QRect(380, 569, 500, 30));
    if (const QByteArray dir = qgetenv("HV_TEST_OUTPUT"); !dir.isEmpty())
        bar->grab().save(QString::fromLocal8Bit(dir) + "/midi-device-bar.png");
    window1.show();
    window1.resize(1000, 700);
    EXPECT_EVENTUALLY_EQ(bar->pos(), QPoint(480, 669)) << bar->x() << "," << bar->y();
}

TEST_F(MidiDeviceBarTest, TheRememberedSourceIsConnectedWithoutAFalseDisconnect)
{
    struct Case {
        int stored;
        int row;
        QStringList calls;
    };
    const Case cases[] = {
        {1, 1, {"connect 1 Pads B"}}, {5, 0, {"connect 0 Piano A"}}, // past the list: row 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        FakeMidiWorld w;
        w.sources = {"Piano A", "Pads B"};
        Prefs p;
        p.Pref_MD_LastMidiDeviceUsed = c.stored;
        Midi_Framework m(p, engine, [&] { return std::make_unique<FakeMidiBackend>(w); });
        m.MD_Init();
        EXPECT_EQ(m.CurrentInputDevice, c.stored);
        QWidget win;
        RecordingSink kb;
        MidiCCWithDevice* bar = MidiCCWithDevice::ShowIn(m, &win, &kb, [] { return 1; });
        EXPECT_EQ(w.calls.mid(1), c.calls);
        EXPECT_EQ(bar->PMDevice()->currentIndex(), c.row);
        EXPECT_EQ(bar->MidiLabelId()->text(), QString::number(c.row));
        EXPECT_EQ(m.CurrentInputDevice, c.row);
    }
}

TEST_F(MidiDeviceBarTest, ChoosingASourceSwitchesTheConnectionAndEveryBarFollows)
{
    prefs.Pref_MD_LastMidiDeviceUsed = 0;
    midi.MD_Init();
    MidiCCWithDevice* bar1 = OpenWindow(window1, keyboard1);
    MidiCCWithDevice* bar2 = OpenWindow(window2, keyboard2);
    world.calls.clear();

    bar1->PMDevice()->setCurrentIndex(2);
    // The other bar follows without dropping the connection just made.
    EXPECT_EQ(world.calls, (QStringList{"disconnect 0 Piano A", "connect 2 Drums C"}));
    EXPECT_EQ(midi.CurrentInputDevice, 2);
    for (MidiCCWithDevice* bar : {bar1, bar2}) {
        EXPECT_EQ(bar->PMDevice()->currentIndex(), 2);
        EXPECT_EQ(bar->MidiLabelId()->text(), "2");
        EXPECT_EQ(bar->MidiLabelStatus()->Text(), "Device Ready");
    }

    world.calls.clear();
    bar1->PMDevice()->setCurrentIndex(2); // the row already chosen: nothing runs
    EXPECT_TRUE(world.calls.isEmpty());
}

TEST_F(MidiDeviceBarTest, AFailedConnectionIsShownAndNeverCoveredByDeviceReady)
{
    prefs.Pref_MD_LastMidiDeviceUsed = -1;
    midi.MD_Init();
    world.connectResult = -1005;
    MidiCCWithDevice* bar = OpenWindow(window1, keyboard1);
    const QString error = "MacMidiPort Error code:  -1005";
    EXPECT_EQ(bar->MidiLabelId()->text(), "");
    EXPECT_EQ(bar->MidiLabelStatus()->Text(), error);
    EXPECT_EQ(midi.CurrentInputDevice, 0);

    bar->ReloadSourceList();
    EXPECT_EQ(bar->MidiLabelStatus()->Text(), error);
}

// A source whose client is not active yet refuses the connection: the bar says it waits (no
// error code), and the service's next notice, though it changes no name, connects it (at the
// earliest a quarter of a second after the last try); one that goes meanwhile is waited for no
// more.
TEST_F(MidiDeviceBarTest, ASourceNotReadyIsWaitedForAndConnectedOnTheNextNotice)
{
    prefs.Pref_MD_LastMidiDeviceUsed = 1;
    midi.MD_Init();
    world.connectResult = MidiBackend::kSourceNotReady;
    MidiCCWithDevice* bar = OpenWindow(window1, keyboard1);
    EXPECT_EQ(bar->MidiLabelStatus()->Text(), "Waiting for the device");
    EXPECT_EQ(bar->MidiLabelId()->text(), "");
    bar->ReloadSourceList();
    EXPECT_EQ(bar->MidiLabelStatus()->Text(), "Waiting for the device");

    world.connectResult = 0;
    world.calls.clear();
    world.last->AnnounceSources(world.sources);
    EXPECT_EVENTUALLY_EQ(world.calls, QStringList{"connect 1 Pads B"});
    EXPECT_EQ(bar->MidiLabelStatus()->Text(), "Device Ready");
    EXPECT_EQ(bar->MidiLabelId()->text(), "1");
    EXPECT_TRUE(midi.WaitingSource().isEmpty());

    world.connectResult = MidiBackend::kSourceNotReady;
    bar->PMDevice()->setCurrentIndex(2);
    ASSERT_EQ(midi.WaitingSource(), "Drums C");
    world.connectResult = 0;
    world.calls.clear();
    world.last->AnnounceSources({"Piano A", "Pads B"});
    EXPECT_TRUE(midi.WaitingSource().isEmpty());
    EXPECT_FALSE(world.calls.contains("connect 2 Drums C"));
    EXPECT_EQ(bar->MidiLabelStatus()->Text(), "Device Ready") << "the row picked instead";
}

TEST_F(MidiDeviceBarTest, ResetMakesANewPortAndConnectsItAgain)
{
    prefs.Pref_MD_LastMidiDeviceUsed = 1;
    midi.MD_Init();
    MidiCCWithDevice* bar1 = OpenWindow(window1, keyboard1);
    MidiCCWithDevice* bar2 = OpenWindow(window2, keyboard2);
    world.calls.clear();

    bar1->MenuButton_MenuChange(0);
    EXPECT_EQ(world.backendsMade, 2);
    EXPECT_EQ(world.calls.first(), "close");
    EXPECT_TRUE(world.calls.contains("connect 0 Piano A"));
    EXPECT_EQ(midi.CurrentInputDevice, 0);
    EXPECT_EQ(world.last->ConnectedSource(), "Piano A");
    for (MidiCCWithDevice* bar : {bar1, bar2}) {
        EXPECT_EQ(bar->PMDevice()->currentIndex(), 0);
        EXPECT_EQ(bar->MidiLabelStatus()->Text(), "Device Ready");
    }

    // A failed reset tells only the bar that asked.
    world.openResult = MidiBackend::kPortOpenFailed;
    bar2->MenuButton_MenuChange(0);
    EXPECT_EQ(bar2->MidiLabelStatus()->Text(), "MidiPort Open Failed");
    EXPECT_EQ(bar1->MidiLabelStatus()->Text(), "Device Ready");
}

TEST_F(MidiDeviceBarTest, FailedStartOrNoSourceShowsWhy)
{
    world.openResult = MidiBackend::kPortOpenFailed;
    midi.MD_Init();
    EXPECT_EQ(midi.MD_LastError, MidiBackend::kPortOpenFailed);
    MidiCCWithDevice* bar = OpenWindow(window1, keyboard1);
    EXPECT_EQ(bar->PMDevice()->count(), 0);
    EXPECT_EQ(bar->MidiLabelStatus()->Text(), "MidiPort Open Failed");

    world.openResult = 0;
    world.sources.clear();
    bar->MenuButton_MenuChange(0);
    EXPECT_EQ(bar->PMDevice()->count(), 0);
    EXPECT_EQ(bar->MidiLabelStatus()->Text(), "No Midi device found");
}

TEST_F(MidiDeviceBarTest, SourceListChangesAreNoticedAndTheConnectedSourceFollowedByName)
{
    prefs.Pref_MD_LastMidiDeviceUsed = 1;
    midi.MD_Init();
    MidiCCWithDevice* bar = OpenWindow(window1, keyboard1);
    ASSERT_EQ(world.last->ConnectedSource(), "Pads B");

    world.sources = {"New One", "Piano A", "Pads B", "Drums C"};
    ASSERT_EVENTUALLY_EQ(bar->PMDevice()->count(), 4);
    EXPECT_EQ(midi.CurrentInputDevice, 2);
    EXPECT_EQ(bar->PMDevice()->currentText(), "Pads B");
    EXPECT_EQ(world.last->ConnectedSource(), "Pads B");
    EXPECT_EQ(bar->MidiLabelId()->text(), "2");
}

TEST_F(MidiDeviceBarTest, SoundButtonTogglesTheEchoAndKeepsItsPlayer)
{
    midi.MD_Init();
    MidiCCWithDevice* bar = OpenWindow(window1, keyboard1);
    NotePlayer* echo = midi.ThePlayer();
    ASSERT_NE(echo, nullptr);
    EXPECT_EQ(echo->Instrument(), 5); // the receiving keyboard's instrument
    EXPECT_EQ(bar->MidiSound()->toolTip(), "Midi sound off");
    Click(bar->MidiSound());
    EXPECT_FALSE(midi.NoteOn());
    EXPECT_EQ(bar->MidiSound()->toolTip(), "Midi sound on");
    Click(bar->MidiSound());
    EXPECT_TRUE(midi.NoteOn());
    EXPECT_EQ(bar->MidiSound()->toolTip(), "Midi sound off");
    EXPECT_EQ(midi.ThePlayer(), echo);
}

// The bar's buttons are reached with Tab as they are read, and Space or Return presses them as a
// click does: the echo button turns the echo, the device button opens its menu.
TEST_F(MidiDeviceBarTest, TabReachesTheButtonsAndTheKeyboardPressesThem)
{
    midi.MD_Init();
    MidiCCWithDevice* bar = OpenWindow(window1, keyboard1);
    window1.show();
    QApplication::setActiveWindow(&window1);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window1));
    EXPECT_EQ(hv::test::TabWalk(bar->MenuButton()),
              (QList<QWidget*>{bar->MenuButton(), bar->MidiSound(), bar->PMDevice()}));

    for (const Qt::Key key : {Qt::Key_Space, Qt::Key_Return}) {
        const bool echo = midi.NoteOn();
        QTest::keyClick(bar->MidiSound(), key);
        EXPECT_EQ(midi.NoteOn(), !echo) << key;
    }

    int menus = 0;
    QTimer dismiss;
    QObject::connect(&dismiss, &QTimer::timeout, [&menus] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            ++menus;
            menu->close();
        }
    });
    dismiss.start(5);
    QTest::keyClick(bar->MenuButton(), Qt::Key_Space);
    EXPECT_EQ(menus, 1);
    EXPECT_EQ(bar->MenuButton()->MenuSelected, -1) << "a dismissed menu chooses nothing";
}

TEST_F(MidiDeviceBarTest, ActivationBindsTheActiveWindowsKeyboard)
{
    midi.MD_Init();
    OpenWindow(window1, keyboard1);
    OpenWindow(window2, keyboard2);
    EXPECT_EQ(midi.MidiReceiver(), &keyboard2);
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(&window1, &activate);
    EXPECT_EQ(midi.MidiReceiver(), &keyboard1);
    midi.MD_DispatchPacket({144, 60, 100});
    EXPECT_EQ(keyboard1.events.size(), 1u);
    EXPECT_TRUE(keyboard2.events.empty());
}

TEST_F(MidiDeviceBarTest, CloseRemembersTheSourceOnlyWhenMidiWasOpened)
{
    prefs.Pref_MD_LastMidiDeviceUsed = 2;
    midi.MD_Close();
    EXPECT_EQ(prefs.Pref_MD_LastMidiDeviceUsed, 2);

    midi.MD_Init();
    MidiCCWithDevice* bar = OpenWindow(window1, keyboard1);
    bar->PMDevice()->setCurrentIndex(1);
    midi.MD_Close();
    EXPECT_EQ(prefs.Pref_MD_LastMidiDeviceUsed, 1);
}

TEST_F(MidiDeviceBarTest, SourceListWindowShowsNamesAndIndices)
{
    {
        wMidiDevice empty(midi);
        EXPECT_EQ(empty.LBDevice()->topLevelItemCount(), 0);
        EXPECT_EQ(empty.windowTitle(), "Midi Devices");
        EXPECT_EQ(empty.LBDevice()->headerItem()->text(3), "Output");
    }
    midi.MD_Init();
    wMidiDevice list(midi);
    ASSERT_EQ(list.LBDevice()->topLevelItemCount(), 3);
    for (int i = 0; i < 3; ++i) {
        const QTreeWidgetItem* row = list.LBDevice()->topLevelItem(i);
        EXPECT_EQ(row->text(0), world.sources[i]);
        EXPECT_EQ(row->text(1), QString::number(i));
        for (int col = 2; col < 5; ++col)
            EXPECT_EQ(row->text(col), "");
    }
}

TEST_F(MidiDeviceBarTest, MenuOffersTheSourceListOnlyWhenItsTextHasASecondLine)
{
    midi.MD_Init();
    MidiCCWithDevice* english = OpenWindow(window1, keyboard1);
    EXPECT_EQ(english->MenuButton()->TabMenu, QStringList{"Reset"});

    hv::Texts::setTranslations({{"MidiStrings.MD_Reset", "Reset\rSources"}});
    MidiCCWithDevice* translated = OpenWindow(window2, keyboard2);
    hv::Texts::setTranslations({});
    EXPECT_EQ(translated->MenuButton()->TabMenu, (QStringList{"Reset", "Sources"}));
    const auto before = window2.findChildren<wMidiDevice*>().size();
    translated->MenuButton_MenuChange(1);
    translated->MenuButton_MenuChange(1);
    EXPECT_EQ(window2.findChildren<wMidiDevice*>().size(), before + 2);
}

TEST(SoundServices, LaunchOpensMidiOnlyWhenAskedAndQuitKeepsTheStoredSource)
{
    for (bool asked : {false, true}) {
        SCOPED_TRACE(asked);
        FakeMidiWorld world;
        world.sources = {"Keys", "Pads"};
        Prefs prefs;
        prefs.Pref_MD_LoadMidiDeviceOnLaunch = asked;
        prefs.Pref_MD_LastMidiDeviceUsed = 1;
        prefs.Pref_UseDrumKit = true;
        SoundServices services(prefs, SoundEngine::Output::Offline,
                               [&] { return std::make_unique<FakeMidiBackend>(world); });
        services.InitMetronomeVoice();
        EXPECT_EQ(services.Metronome().DrumNotePlayer()->Instrument(), SoundEngine::kDrumKit);
        services.StartMidiIfAsked();
        EXPECT_EQ(world.backendsMade, asked ? 1 : 0);
        services.Midi().CurrentInputDevice = asked ? 0 : -1;
        services.CloseMidi();
        EXPECT_EQ(prefs.Pref_MD_LastMidiDeviceUsed, asked ? 0 : 1);
        services.CloseMetronomeVoice();
    }
}

TEST(RtMidiBackend, ANewAlsaSourceIsAnnouncedWithoutPolling)
{
    if (!hv::AlsaSequencerPresent())
        GTEST_SKIP() << "no ALSA sequencer on this machine";
    RtMidiBackend backend;
    ASSERT_EQ(backend.Open("Harmovia", "HV In"), 0);
    ASSERT_TRUE(backend.NotifiesSourceChanges());
    QSignalSpy changes(&backend, &MidiBackend::sourcesChanged);
    RtMidiOut out(RtMidi::LINUX_ALSA, "HVTestAnnounce");
    out.openVirtualPort("Keys");
    EXPECT_TRUE(changes.wait(hvt::kEventuallyMs));
    EXPECT_TRUE(backend.SourceNames().join('|').contains("HVTestAnnounce"));
}

TEST(JackMidiBackend, WithoutAJackServerNoneIsStartedAndTheClientFails)
{
    const QByteArray kept = qgetenv("JACK_DEFAULT_SERVER");
    qputenv("JACK_DEFAULT_SERVER", "hv_no_such_server");
    JackClient jack(QStringLiteral("Harmovia"));
    JackMidiBackend backend(jack);
    EXPECT_EQ(backend.Open("Harmovia", "HV In"), MidiBackend::kClientInitFailed);
    EXPECT_TRUE(backend.SourceNames().isEmpty());
    EXPECT_NE(backend.ConnectSource(0, "Keys"), 0);
    EXPECT_FALSE(hv::JackdAnnounced());
    if (kept.isEmpty())
        qunsetenv("JACK_DEFAULT_SERVER");
    else
        qputenv("JACK_DEFAULT_SERVER", kept);
}

} // namespace
