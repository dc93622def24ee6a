// The pages' own behaviour: first-key popups, drum-sound previews and voice buttons,
// "Revert to defaults", the marker preview and the wood list.
#include "PrefTestSupport.h"

#include "prefs/KeyboardPrefsPage.h"
#include "prefs/MarkerPreview.h"
#include "prefs/PopupRows.h"
#include "widgets/ColorCanvas.h"
#include "widgets/DrawnControl.h"
#include "widgets/Graphics.h"
#include "widgets/WoodSelector.h"

#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QRadioButton>
#include <QScrollBar>

#include <gtest/gtest.h>

TEST(KeyboardPrefsPage, FirstKeyPopupsOpenOnTheStoredRow)
{
    struct Case {
        int piano;
        int vib;
        int pianoRow; // -1: no row chosen
        QString pianoText;
        int vibRow;
        QString vibText;
    };
    const Case cases[] = {
        {47, 64, 2, "C2", 2, "F3"},
        {48, 35, -1, "", 5, "C1"},
        {23, 83, 0, "C0", 9, "C5"},
        {71, 40, 4, "C4", 0, "F1"},
    };
    for (const Case& c : cases) {
        PrefWorld world;
        world.prefs.Pref_FirstMidiNote = c.piano;
        world.prefs.Pref_VibFirstMidiNote = c.vib;
        auto d = world.Dialog();
        KeyboardPrefsPage& page = *d->KeyboardPage();
        EXPECT_EQ(hv::SelectedRow(Child<QComboBox>(&page, "firstPianoKey")), c.pianoRow) << c.piano;
        EXPECT_EQ(Child<QComboBox>(&page, "firstPianoKey")->currentText(), c.pianoText);
        EXPECT_EQ(hv::SelectedRow(Child<QComboBox>(&page, "firstMalletKey")), c.vibRow) << c.vib;
        EXPECT_EQ(Child<QComboBox>(&page, "firstMalletKey")->currentText(), c.vibText);
        // Opening stores nothing.
        EXPECT_EQ(world.prefs.Pref_FirstMidiNote, c.piano);
        EXPECT_EQ(world.prefs.Pref_VibFirstMidiNote, c.vib);
    }
}

TEST(KeyboardPrefsPage, PickedFirstKeyRowIsStoredAtOnce)
{
    struct Case {
        int row;
        int note;
    };
    for (const Case c : {Case{0, 40}, Case{4, 88}, Case{5, 35}, Case{7, 59}, Case{9, 83}}) {
        PrefWorld world;
        auto d = world.Dialog();
        QComboBox* vib = Child<QComboBox>(d->KeyboardPage(), "firstMalletKey");
        hv::SelectRow(vib, c.row);
        EXPECT_EQ(world.prefs.Pref_VibFirstMidiNote, c.note) << c.row;
    }
    PrefWorld world;
    auto d = world.Dialog();
    hv::SelectRow(Child<QComboBox>(d->KeyboardPage(), "firstPianoKey"), 3);
    EXPECT_EQ(world.prefs.Pref_FirstMidiNote, 59);
}

TEST(KeyboardPrefsPage, WoodListShowsTheStoredRowAtTheTop)
{
    for (int wood : {0, 5, 9}) {
        PrefWorld world;
        world.prefs.Pref_VibHVKeyWood = wood;
        auto d = world.Dialog();
        d->show();
        WoodSelector* list = d->KeyboardPage()->TheWoodSelector();
        EXPECT_EQ(list->rowAt(0), wood) << wood;
    }
}

TEST(MetronomePage, PreviewPlaysTheRowsDrumKeyAtVelocity60)
{
    struct Case {
        int row;
        QString call;
    };
    for (const Case& c : {Case{0, "preview 35 60"}, Case{47, "preview 82 60"}, Case{12, "preview 47 60"}}) {
        PrefWorld world;
        auto d = world.Dialog();
        d->PopupMenu1()->setCurrentIndex(c.row);
        d->PopupMenu2()->setCurrentIndex(c.row);
        d->BsoundChord_Action();
        d->BsoundChord1_Action();
        EXPECT_EQ(world.metronome.calls, QStringList({c.call, c.call})) << c.row;
    }
    PrefWorld world;
    auto d = world.Dialog();
    d->PopupMenu1()->setCurrentIndex(-1);
    d->BsoundChord_Action();
    EXPECT_TRUE(world.metronome.calls.isEmpty());
}

TEST(MetronomePage, OpensFromTheSettingsAndSwitchesTheVoiceOnlyOnceActive)
{
    PrefWorld world;
    world.prefs.Pref_UseDrumKit = true;
    world.prefs.Pref_FirstBeatSound = 4;
    world.prefs.Pref_OtherBeatSound = 47;
    auto d = world.Dialog();
    EXPECT_EQ(d->PopupMenu1()->count(), 48);
    EXPECT_EQ(d->PopupMenu1()->itemText(0), "Acoustic Bass Drum");
    EXPECT_EQ(d->PopupMenu2()->itemText(47), "Shaker");
    EXPECT_EQ(d->PopupMenu1()->currentIndex(), 4);
    EXPECT_EQ(d->PopupMenu2()->currentIndex(), 47);
    EXPECT_TRUE(d->RBUseDrumKit()->isChecked());
    EXPECT_FALSE(Child<QRadioButton>(d.get(), "standardClick")->isChecked());

    Child<QRadioButton>(d.get(), "standardClick")->click();
    EXPECT_TRUE(world.metronome.calls.isEmpty());
    d->UpdateControls = true;
    d->RBUseDrumKit()->click();
    Child<QRadioButton>(d.get(), "standardClick")->click();
    EXPECT_EQ(world.metronome.calls, QStringList({"drumkit", "woodblock"}));
    EXPECT_TRUE(world.prefs.Pref_UseDrumKit) << "the voice buttons leave the setting alone";
}

TEST(GeneralPage, RevertWritesTheDefaultColoursAndLeavesTheSwitches)
{
    PrefWorld world;
    world.prefs.Pref_Interface_Window_Background_Color = hv::RgbColor(0x123456);
    world.prefs.Pref_Interface_List_Alternate_Color = hv::RgbColor(0x654321);
    world.prefs.Pref_Interface_WithBackGround = false;
    world.prefs.Pref_Interface_WithAlternate = true;
    auto d = world.Dialog();
    EXPECT_FALSE(d->CBWinColorOn()->isChecked());
    EXPECT_TRUE(d->CBListColorOn()->isChecked());
    d->BevelButton1_Action();
    EXPECT_EQ(hv::RgbValue(world.prefs.Pref_Interface_Window_Background_Color), 0xD3EBFCu);
    EXPECT_EQ(hv::RgbValue(world.prefs.Pref_Interface_List_Alternate_Color), 0xF0F0F0u);
    EXPECT_EQ(d->WinColor2()->MyColor, 0xD3EBFCu);
    EXPECT_EQ(d->ListColor2()->MyColor, 0xF0F0F0u);
    EXPECT_FALSE(d->CBWinColorOn()->isChecked());
    EXPECT_TRUE(d->CBListColorOn()->isChecked());
}

TEST(UpdatePage, ShowsTheAutomaticCheckAndTheLastCheck)
{
    PrefWorld world;
    world.prefs.Pref_AutoUpdate = true;
    auto never = world.Dialog();
    EXPECT_TRUE(never->CheckBox1()->isChecked());
    EXPECT_EQ(Child<QLabel>(never.get(), "lastCheck")->text(), "Last check : ");

    world.prefs.Pref_LastDayCheck = QDateTime(QDate(2026, 3, 4), QTime(10, 30));
    auto checked = world.Dialog();
    EXPECT_TRUE(Child<QLabel>(checked.get(), "lastCheck")->text().startsWith("Last check : "));
    EXPECT_GT(Child<QLabel>(checked.get(), "lastCheck")->text().size(), QString("Last check : ").size());
}

TEST(MarkerPreview, TextIsCentredWithItsBaselineBelowTheMiddle)
{
    struct Case {
        int w, h;
        double textWidth;
        int textHeight;
        QPoint origin;
    };
    const Case cases[] = {
        {30, 30, 18, 14, {6, 22}},
        {30, 30, 18.9, 15, {5, 22}}, // 11.1 -> 11, 11 / 2 -> 5
        {30, 30, 40, 30, {-5, 30}}, // wider than the canvas
    };
    for (const Case& c : cases)
        EXPECT_EQ(hv::PreviewTextOrigin(c.w, c.h, c.textWidth, c.textHeight), c.origin) << c.textWidth;
}

TEST(MarkerPreview, DrawsCircleOrSquareOutlinedInTheSelectionColour)
{
    for (int shape : {0, 1}) {
        QImage image(30, 30, QImage::Format_RGB32);
        image.fill(Qt::darkGray);
        {
            QPainter painter(&image);
            Graphics g(painter, 30, 30);
            hv::DrawMarkerPreview(g, QString::fromUtf8("C\u266F"), {"System", 12, shape, QColor(250, 0, 0)});
        }
        // A square covers its corner; a circle leaves it alone.
        EXPECT_EQ(image.pixel(0, 0) & 0xFFFFFF,
                  shape == 1 ? 0xFA0000u : QColor(Qt::darkGray).rgb() & 0xFFFFFF);
        EXPECT_EQ(image.pixel(15, 0) & 0xFFFFFF, 0xFA0000u) << "outline at the top middle";
        EXPECT_EQ(image.pixel(3, 15) & 0xFFFFFF, 0xFFFFFFu) << "white inside";
        int dark = 0; // the note name, smoothed at its edges
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 30; ++x)
                dark += qGray(image.pixel(x, y)) < 100;
        EXPECT_GT(dark, 5) << "the note name";
    }
}

TEST(KeyboardPrefsPage, ShapeButtonsEditTheWorkingCopy)
{
    PrefWorld world;
    auto d = world.Dialog();
    KeyboardPrefsPage& page = *d->KeyboardPage();
    page.RBR()->click();
    EXPECT_EQ(d->NoteShape, 1);
    page.RBC()->click();
    EXPECT_EQ(d->NoteShape, 0);
    page.BSelectionColor2()->MyColor = 0x00FF00;
    page.BSelectionColor2_MouseDown();
    EXPECT_EQ(d->SelectionColor, QColor(0, 255, 0));
}
