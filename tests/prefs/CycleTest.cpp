// The Preferences command over two open main windows: filling, OK, Cancel, the other ways
// out, the menu lock and the update check that "Check for update now !" asks for.
#include "PrefTestSupport.h"

#include "mainwindow/FakeShell.h"
#include "mainwindow/MenuBar.h"
#include "mainwindow/wMain.h"
#include "prefs/KeyboardPrefsPage.h"
#include "prefs/PopupRows.h"
#include "prefs/PrefCycle.h"
#include "support/HeapInUse.h"
#include "widgets/ColorCanvas.h"
#include "widgets/WoodSelector.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Two main windows share one FakeShell, whose settings the command reads and writes. A test
// usually sets those settings, passes Run a function that plays the user, then checks the
// settings, the recorder in metronome and each window's keyboard. The update handler bound in
// SetUp records when it ran and what the settings held then.
class Cycle : public ::testing::Test {
protected:
    void SetUp() override
    {
        firstNotes.Init();
        front = std::make_unique<wMain>(shell);
        back = std::make_unique<wMain>(shell);
        // The handler copies the settings at the moment it is called, so a test can tell whether
        // live changes had been put back by then. Comparing after the command returns would not
        // show that.
        MenuBar::Instance().Bind("FileUpdate", [this] {
            updateStartedWith = shell.settings;
            ++updateChecks;
            updateStartedWhileDialogOpen = dialogOpen;
            return false;
        });
    }
    void TearDown() override
    {
        // The handler from SetUp captures this fixture, which is destroyed after each test, while
        // the menu bar is reached through a shared Instance(). Binding one that captures nothing
        // keeps the next test from calling into a dead fixture.
        MenuBar::Instance().Bind("FileUpdate", [] { return false; });
    }

    PrefCycle::World World()
    {
        // Each call builds a new value, so a test can replace single hooks without touching other
        // runs. The members given as {} start empty; the practice window test fills in stopSounds
        // and preferencesApplied itself.
        return {PrefServices{shell.settings, firstNotes, &metronome, QFontDatabase::families(), false},
                MenuBar::Instance(),
                [this] { return static_cast<QWidget*>(front.get()); },
                {},
                [this] {
                    return QList<QWidget*>{front.get(), back.get()};
                },
                {}};
    }

    // Runs the command; inside the modal show, `act` plays the user.
    void Run(const std::function<void(WPref&)>& act)
    {
        // The callback takes the place of the modal show: the command calls it with the finished
        // dialog and carries on once it returns. Restoring, applying and unlocking the menu can
        // therefore be checked straight after Run.
        PrefCycle::PrefMenu_Action(World(), [this, &act](WPref& d) {
            dialogOpen = true;
            // Checked before the user acts, because the lock has to be in place for as long as the
            // dialog is up. MenuItemsAreEnabledAgainHoweverTheDialogEnds checks the same five
            // names for the release.
            for (const char* name : {"FileNew", "FichierImprimer", "HelpMenu", "ToolsMenu", "PrefMenu"})
                EXPECT_FALSE(MenuBar::Instance().Item(name)->isEnabled()) << name;
            act(d);
            dialogOpen = false;
        });
    }

    // Declared before the windows built on it, so it is destroyed after them; members go in
    // reverse order of declaration.
    FakeShell shell;
    FirstMidiNoteManager firstNotes;
    RecordingMetronome metronome;
    std::unique_ptr<wMain> front;
    std::unique_ptr<wMain> back;
    Prefs updateStartedWith;
    int updateChecks = 0;
    // True only while act runs inside the modal show. The update handler copies it to tell a call
    // made from within the dialog from one made after it.
    bool dialogOpen = false;
    bool updateStartedWhileDialogOpen = false;
};

// Gives a window's keyboard the look and instrument of these settings, through the window's
// own settings exchange; the shared settings keep their values.
void SetKeyboardState(wMain& w, Prefs& shared, int instrument, int shape, const QColor& selection)
{
    // The exchange works through the shared settings, so they are borrowed: saved whole, filled
    // with the wanted values, pushed to the window, then restored. Afterwards the window's
    // keyboard and the settings can differ, which the tests rely on to see which of the two the
    // dialog reads.
    const Prefs kept = shared;
    shared.Pref_Instrument = instrument;
    shared.Pref_NoteShape = shape;
    shared.Pref_SelectionColor = selection;
    w.Pref_FromAppToZQ();
    shared = kept;
}

// What a window's keyboard holds, read back through the window's settings exchange.
Prefs KeyboardState(wMain& w, Prefs& shared)
{
    const Prefs kept = shared;
    // This overwrites the shared settings with the window's values. The result is copied out
    // before the restore, so reading one window affects neither later checks nor the next window's
    // reading.
    w.Pref_FromZQToApp();
    const Prefs state = shared;
    shared = kept;
    return state;
}

// Makes the changes that the dialog may carry out before OK. The tests that leave without OK use
// it to prove that all of them are undone, so a new live control belongs here too.
void ChangeEverythingLive(WPref& d)
{
    d.BevelButton1_Action();
    hv::SelectRow(Child<QComboBox>(d.KeyboardPage(), "firstPianoKey"), 4); // 71
    hv::SelectRow(Child<QComboBox>(d.KeyboardPage(), "firstMalletKey"), 7); // 59
    d.UpdateControls = true;
    d.RBUseDrumKit()->click();
    d.CheckBox1()->setChecked(true);
}

} // namespace

TEST_F(Cycle, OkAppliesToTheSettingsAndEveryMainWindow)
{
    // The starting values differ from the ones expected after OK, so the checks below cannot pass
    // on values that were there already.
    shell.settings.Pref_Interface_Window_Background_Color = hv::RgbColor(0x101010);
    shell.settings.Pref_Interface_WithBackGround = true;
    shell.settings.Pref_UseDrumKit = false;
    // Only the front window gets instrument 12. Finding 12 in the back window later shows that OK
    // carried the front's instrument across.
    SetKeyboardState(*front, shell.settings, 12, 0, QColor(250, 0, 0));
    Run([](WPref& d) {
        ChangeEverythingLive(d);
        d.PopupMenu1()->setCurrentIndex(5);
        d.KeyboardPage()->RBR()->click();
        d.SelectionColor = QColor(0, 0, 255);
        d.KeyboardPage()->FontSizePM()->setCurrentText("24");
        d.BtnOK_Action();
    });
    // A reference, not a copy. KeyboardState changes the same object for a moment in the loop
    // below, but restores it before returning.
    const Prefs& p = shell.settings;
    EXPECT_EQ(hv::RgbValue(p.Pref_Interface_Window_Background_Color), 0xD3EBFCu);
    EXPECT_EQ(hv::RgbValue(p.Pref_Interface_List_Alternate_Color), 0xF0F0F0u);
    EXPECT_EQ(p.Pref_FirstMidiNote, 71);
    EXPECT_EQ(p.Pref_VibFirstMidiNote, 59);
    EXPECT_TRUE(p.Pref_MalletDisplayAsAPiano) << "derived on OK";
    EXPECT_EQ(p.HV_PianoStartingOctave, 4);
    EXPECT_TRUE(p.Pref_UseDrumKit);
    EXPECT_EQ(p.Pref_FirstBeatSound, 5);
    EXPECT_TRUE(p.Pref_AutoUpdate);
    EXPECT_EQ(p.Pref_NoteFontSize, 24);
    EXPECT_EQ(p.Pref_NoteShape, 1);
    EXPECT_EQ(p.Pref_SelectionColor, QColor(0, 0, 255));
    EXPECT_EQ(metronome.calls.last(), "apply");
    for (wMain* w : {front.get(), back.get()}) {
        const Prefs state = KeyboardState(*w, shell.settings);
        EXPECT_EQ(state.Pref_NoteShape, 1);
        EXPECT_EQ(state.Pref_SelectionColor, QColor(0, 0, 255));
        EXPECT_EQ(state.Pref_Instrument, 12) << "the back window takes the front's instrument";
        EXPECT_EQ(state.Pref_Interface_Window_Background_Color, hv::RgbColor(0xD3EBFC));
    }
    EXPECT_EQ(updateChecks, 0);
}

TEST_F(Cycle, EveryOtherWayOutPutsBackWhatChangedLive)
{
    // Taken once for all the cases, which run one after another on the same fixture. A way out
    // that left something changed would also fail the rounds after it.
    const Prefs before = shell.settings;
    struct Case {
        const char* way;
        std::function<void(WPref&)> leave;
    };
    const Case cases[] = {
        {"Cancel", [](WPref& d) { d.BtnCancel_Action(); }},
        {"close", [](WPref& d) { d.close(); }},
        {"Escape-like reject", [](WPref& d) { d.reject(); }},
    };
    for (const Case& c : cases) {
        // The recorder keeps adding to its list, and the check below compares the whole list, so
        // each round has to start empty.
        metronome.calls.clear();
        Run([&c](WPref& d) {
            ChangeEverythingLive(d);
            c.leave(d);
        });
        EXPECT_EQ(shell.settings, before) << c.way;
        EXPECT_EQ(metronome.calls, QStringList({"drumkit", "apply"})) << c.way;
        EXPECT_EQ(KeyboardState(*front, shell.settings).Pref_NoteShape, before.Pref_NoteShape);
    }
}

TEST_F(Cycle, CheckForUpdateStartsOnlyAfterTheDialogClosedAndRestored)
{
    const Prefs before = shell.settings;
    Run([](WPref& d) {
        ChangeEverythingLive(d);
        d.PushButton1_Action();
    });
    // The count comes first because the next flag is also false when the handler never ran.
    EXPECT_EQ(updateChecks, 1);
    EXPECT_FALSE(updateStartedWhileDialogOpen);
    EXPECT_EQ(updateStartedWith, before) << "nothing of the dialog applied, everything live put back";
}

TEST_F(Cycle, MenuItemsAreEnabledAgainHoweverTheDialogEnds)
{
    // Each lambda has a type of its own, and a braced list in a range-for needs one common type,
    // hence the explicit std::function around each.
    for (const auto& leave : {std::function<void(WPref&)>([](WPref& d) { d.BtnOK_Action(); }),
                              std::function<void(WPref&)>([](WPref& d) { d.BtnCancel_Action(); }),
                              std::function<void(WPref&)>([](WPref& d) { d.close(); })}) {
        Run(leave);
        for (const char* name : {"FileNew", "FichierImprimer", "HelpMenu", "ToolsMenu", "PrefMenu"})
            EXPECT_TRUE(MenuBar::Instance().Item(name)->isEnabled()) << name;
    }
}

TEST_F(Cycle, PracticeWindowIsQuietedAndTakesTheBackgroundOnOk)
{
    SoundingWindow practice;
    PrefCycle::World world = World();
    // The application asks the windows that listen to stop their sounds (the practice window does).
    world.stopSounds = [&practice] { practice.StopSounds(); };
    // The practice window stands between the two main windows, so the command has to cope with a
    // list that does not hold main windows alone.
    world.openWindows = [this, &practice] { return QList<QWidget*>{front.get(), &practice, back.get()}; };
    // The application announces OK to the windows that listen (the practice window does).
    world.preferencesApplied = [&practice] { practice.Event_ContentsChanged(); };
    // The command is called directly because Run would build a fresh World() without these hooks.
    PrefCycle::PrefMenu_Action(world, [&practice](WPref& d) {
        EXPECT_EQ(practice.calls, QStringList({"StopSounds"})) << "stopped before the dialog shows";
        d.BtnCancel_Action();
    });
    EXPECT_EQ(practice.calls, QStringList({"StopSounds"})) << "Cancel refreshes no window";
    PrefCycle::PrefMenu_Action(world, [](WPref& d) { d.BtnOK_Action(); });
    // The list covers both runs: one StopSounds from the cancelled dialog, then StopSounds and
    // Event_ContentsChanged from the one left with OK.
    EXPECT_EQ(practice.calls, QStringList({"StopSounds", "StopSounds", "Event_ContentsChanged"}));
}

TEST_F(Cycle, NoMainWindowShowsNoDialog)
{
    bool shown = false;
    PrefCycle::World world = World();
    world.frontMainWindow = [] { return static_cast<QWidget*>(nullptr); };
    EXPECT_FALSE(PrefCycle::PrefMenu_Action(world, [&shown](WPref&) { shown = true; }));
    EXPECT_FALSE(shown);
}

TEST_F(Cycle, FillsFontsAndSizesWithFallbackRows)
{
    const QStringList families = QFontDatabase::families();
    ASSERT_FALSE(families.isEmpty());
    struct Case {
        QString noteFont;
        int noteSize;
        QString hvFont;
        int hvSize;
        QString shownNoteFont, shownNoteSize, shownHvFont, shownHvSize;
    };
    // Names match without regard to case: "system" shows as "System". An unknown font falls back
    // to the first installed family, and the size 15, which is not offered, becomes 12 for notes
    // but 10 for the other popup.
    const Case cases[] = {
        {"System", 12, "system", 11, "System", "12", "System", "11"},
        {"No Such Font", 15, "No Such Font", 15, families.first(), "12", families.first(), "10"},
        // The first installed family is offered too: it is kept, not replaced.
        {families.first(), 24, families.last(), 36, families.first(), "24", families.last(), "36"},
    };
    for (const Case& c : cases) {
        shell.settings.Pref_NoteFont = c.noteFont;
        shell.settings.Pref_NoteFontSize = c.noteSize;
        shell.settings.Pref_HVFont = c.hvFont;
        shell.settings.Pref_HVFontSize = c.hvSize;
        Run([&c, &families](WPref& d) {
            KeyboardPrefsPage& page = *d.KeyboardPage();
            for (QComboBox* fonts : {page.FontPM(), page.HVFontPM()}) {
                QStringList offered;
                // Row 0 is "System", so the families fill rows 1 to size: three families take rows
                // 1, 2 and 3. ComboIndexOfRow turns such a row into the combo box's own index.
                for (int row = 1; row < families.size() + 1; ++row)
                    offered << fonts->itemText(hv::ComboIndexOfRow(fonts, row));
                EXPECT_EQ(offered, families) << "every family, the first included";
                EXPECT_EQ(fonts->itemText(hv::ComboIndexOfRow(fonts, 0)), "System");
            }
            EXPECT_EQ(page.FontPM()->currentText(), c.shownNoteFont);
            EXPECT_EQ(page.FontSizePM()->currentText(), c.shownNoteSize);
            EXPECT_EQ(page.HVFontPM()->currentText(), c.shownHvFont);
            EXPECT_EQ(page.HVFontSizePM()->currentText(), c.shownHvSize);
            d.BtnOK_Action();
        });
        // OK stores what the popups show, so a fallback replaces the stored value: a note size of
        // 15 comes back as 12.
        EXPECT_EQ(shell.settings.Pref_NoteFont, c.shownNoteFont);
        EXPECT_EQ(shell.settings.Pref_NoteFontSize, c.shownNoteSize.toInt());
        EXPECT_EQ(shell.settings.Pref_HVFontSize, c.shownHvSize.toInt());
    }
}

TEST_F(Cycle, FillsTheKeyboardPageFromSettingsAndFrontKeyboard)
{
    struct Case {
        int display, surface;
        bool piano, mallet, wood, colour;
        int storedDisplayAfterOk, storedSurfaceAfterOk;
    };
    // The last case has values without a button of their own. Display 2 checks neither display
    // button and survives OK as 2, while surface 2 shows as colour and is stored as 1.
    const Case cases[] = {
        {0, 0, true, false, true, false, 0, 0},
        {1, 1, false, true, false, true, 1, 1},
        {2, 2, false, false, false, true, 2, 1},
    };
    for (const Case& c : cases) {
        shell.settings.Pref_HVDIsplay = c.display;
        shell.settings.Pref_VibKeyUseWoodOrColor = c.surface;
        // Shape and selection colour go to the front keyboard only, as the shared settings are
        // restored. Seeing QColor(1, 2, 3) in the dialog proves it was filled from the keyboard.
        SetKeyboardState(*front, shell.settings, 1, c.display == 1 ? 1 : 0, QColor(1, 2, 3));
        Run([&c](WPref& d) {
            KeyboardPrefsPage& page = *d.KeyboardPage();
            EXPECT_EQ(page.RBDisPiano()->isChecked(), c.piano);
            EXPECT_EQ(page.RBDisMallet()->isChecked(), c.mallet);
            EXPECT_EQ(page.RBHVw()->isChecked(), c.wood);
            EXPECT_EQ(page.RBHVc()->isChecked(), c.colour);
            EXPECT_EQ(page.RBR()->isChecked(), c.display == 1);
            EXPECT_EQ(d.NoteShape, c.display == 1 ? 1 : 0);
            EXPECT_EQ(d.SelectionColor, QColor(1, 2, 3));
            EXPECT_EQ(page.BSelectionColor2()->MyColor, 0x010203u);
            d.BtnOK_Action();
        });
        EXPECT_EQ(shell.settings.Pref_HVDIsplay, c.storedDisplayAfterOk);
        EXPECT_EQ(shell.settings.Pref_VibKeyUseWoodOrColor, c.storedSurfaceAfterOk);
    }
}

TEST_F(Cycle, RowsLeftUnchosenKeepTheirStoredValues)
{
    shell.settings.Pref_FirstBeatSound = 7;
    shell.settings.Pref_OtherBeatSound = 9;
    shell.settings.Pref_VibHVKeyWood = 3;
    Run([](WPref& d) {
        // An index of -1 means no row is chosen. OK has to skip such a popup, or -1 would replace
        // the stored 7, 9 and 3.
        d.PopupMenu1()->setCurrentIndex(-1);
        d.PopupMenu2()->setCurrentIndex(-1);
        d.KeyboardPage()->TheWoodSelector()->SetListIndex(-1);
        d.BtnOK_Action();
    });
    EXPECT_EQ(shell.settings.Pref_FirstBeatSound, 7);
    EXPECT_EQ(shell.settings.Pref_OtherBeatSound, 9);
    EXPECT_EQ(shell.settings.Pref_VibHVKeyWood, 3);
}

// Opened, painted and closed a hundred times, the dialog leaves nothing behind. Its toolbar's
// pictures were made anew for each dialog, and the icon cache kept every one of them (17 kB a
// dialog, until Qt's 10 MB pixmap cache was full: 2 MB here); about 1 kB a dialog stays in Qt's
// own caches, and the bound lies between the two.
TEST_F(Cycle, OpenedAndClosedAHundredTimesKeepsNothing)
{
    const auto openAndClose = [this] {
        Run([](WPref& d) {
            d.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
            d.repaint();
            d.close();
        });
    };
    // Ten unmeasured rounds let one-time allocations and caches settle before the first reading,
    // so they do not count as growth.
    for (int i = 0; i < 10; ++i)
        openAndClose();
    const long long before = hvt::HeapInUse();
    constexpr int kCycles = 100;
    for (int i = 0; i < kCycles; ++i)
        openAndClose();
    const long long growth = hvt::HeapInUse() - before;
    // The bound is 262144 bytes over 100 dialogs, about 2.6 kB each: above the 1 kB that stays in
    // Qt's caches and well below 17 kB.
    EXPECT_LT(growth, 256 * 1024) << growth / kCycles << " bytes kept a dialog";
}
