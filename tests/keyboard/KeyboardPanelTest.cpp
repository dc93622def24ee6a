// The keyboard panel's controls driving the keyboard, the settings and the window.
#include "keyboard/KeyboardPanel.h"

#include "keyboard/KeyBoard.h"
#include "keyboard/MarkerPlan.h"
#include "settings/Prefs.h"
#include "support/NamedChild.h"
#include "widgets/CustomSlider.h"
#include "widgets/SliderContainer.h"

#include <QComboBox>
#include <QLabel>
#include <QPainter>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// Drives a KeyboardPanel with simulated clicks, mouse drags and menu changes, and checks its
// signals, its labels and buttons, and the settings it writes. The fixture closes the loop a
// window would: an octave choice leaves the panel as a signal, edits the SelectionModel, and comes
// back through Changed to ShowSelection. These connections run within the same call, so a test can
// check the result right after a click without waiting for events. Tests of key presses must paint
// the keyboard first, because the mouse position is looked up in geometry that painting brings up
// to date.
Prefs PanelPrefs(int instrument)
{
    Prefs prefs;
    hv::ResetDisplayAndSoundSettings(prefs);
    prefs.Pref_Instrument = instrument;
    prefs.Pref_FirstMidiNote = 59; // C3: the first key sounds 60
    prefs.Pref_VibFirstMidiNote = 40;
    return prefs;
}

class PanelFixture : public ::testing::Test {
protected:
    // The connections are made before the first selection change, so the panel hears of that
    // change too.
    PanelFixture() : panel(prefs)
    {
        // The window's part: its selection shown on the panel, the octave choices taken.
        QObject::connect(&selection, &hv::SelectionModel::Changed, &panel, &KeyboardPanel::ShowSelection);
        QObject::connect(&panel, &KeyboardPanel::OctaveChosen, &panel, [this](int octave) {
            selection.Change([octave](hv::Selection& s) { s.octave = octave; });
        });
        QObject::connect(&panel, &KeyboardPanel::OctaveCountChosen, &panel, [this](int count) {
            selection.Change([count](hv::Selection& s) { s.octaveCount = count; });
        });
        // Four octaves go into the selection alone. Pref_NbOctave keeps the 2 that the reset gave
        // it, which lets OpeningState tell the two apart.
        selection.Change([](hv::Selection& s) {
            s.octaveCount = 4;
            s.degrees = {1, 5, 8};
        });
        board().SetDrawingOn(true);
        // A child widget counts as visible only once its window is shown, so without this the
        // checks that the midiNote label appears would fail.
        panel.show();
    }

    KeyBoard& board() { return *panel.TheKeyBoard(); }
    const hv::Selection& shown() const { return selection.Current(); }

    void SelectOctaveCount(const QString& text)
    {
        // A text missing from the menu makes findText return -1, which clears the choice instead
        // of reporting an error.
        panel.PMOctave()->setCurrentIndex(panel.PMOctave()->findText(text));
    }

    // Paints the keyboard so that its geometry is current.
    void PaintBoard()
    {
        // The picture itself is thrown away; MyRefresh needs something to paint on.
        QImage target(board().size(), QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&target);
        board().MyRefresh(painter);
    }

    // Declared before the panel because members are built in this order and the panel is
    // constructed from these settings, which it also writes to.
    Prefs prefs = PanelPrefs(17);
    KeyboardPanel panel;
    hv::SelectionModel selection;
};

} // namespace

TEST(KeyboardPanelOpening, SavedInstrumentSelectsItsRow)
{
    // Instrument numbers are not row numbers: 17 sits in row 6. A saved 7 opens on row 0 and reads
    // back as instrument 1, just as a saved 1 does.
    const struct {
        int saved;
        int row;
        int instrument;
    } cases[] = {
        {17, 6, 17},
        {12, 11, 12},
        {7, 0, 1},
        {1, 0, 1},
    };
    for (const auto& c : cases) {
        Prefs prefs = PanelPrefs(c.saved);
        KeyboardPanel panel(prefs);
        EXPECT_EQ(panel.PMInstrument()->currentIndex(), c.row) << c.saved;
        EXPECT_EQ(panel.Instrument(), c.instrument) << c.saved;
    }
}

TEST_F(PanelFixture, OpeningState)
{
    EXPECT_EQ(panel.PMInstrument()->currentText(), QStringLiteral("Draw Organ"));
    EXPECT_EQ(panel.PMInstrument()->count(), 16);
    EXPECT_EQ(panel.PMOctave()->count(), 4);
    EXPECT_EQ(panel.PMOctave()->currentIndex(), -1);
    EXPECT_FALSE(panel.LButton()->isEnabled());
    EXPECT_TRUE(panel.RButton()->isEnabled());
    EXPECT_EQ(panel.Velocity(), 80);
    EXPECT_EQ(panel.SliderContainer1()->TheSlider()->Value(), 80.0);
    EXPECT_FALSE(hv::test::Child<QLabel>(&panel, "midiNote")->isVisible());
    EXPECT_EQ(panel.PopupMenu1()->currentIndex(), 0);
    EXPECT_EQ(prefs.Pref_NbOctave, 2); // opening leaves the setting alone
}

TEST_F(PanelFixture, OctaveCountAndOctaveButtons)
{
    QSignalSpy counts(&panel, &KeyboardPanel::OctaveCountChosen);
    // Octave 3 of 4 becomes the last one when the count drops to 3, which is why the right button
    // must then be off and the left one on.
    selection.Change([](hv::Selection& s) { s.octave = 3; });
    SelectOctaveCount(QStringLiteral("3"));
    ASSERT_EQ(counts.count(), 1);
    EXPECT_EQ(counts.at(0).at(0).toInt(), 3);
    EXPECT_EQ(shown().octaveCount, 3);
    EXPECT_EQ(prefs.Pref_NbOctave, 3);
    EXPECT_FALSE(panel.RButton()->isEnabled());
    EXPECT_TRUE(panel.LButton()->isEnabled());
    SelectOctaveCount(QStringLiteral("3"));
    EXPECT_EQ(counts.count(), 1); // the shown count is no choice

    // From octave 2 one click to the left reaches octave 1, the lower end, where the left button
    // turns off; the click to the right then returns to 2.
    selection.Change([](hv::Selection& s) { s.octave = 2; });
    QTest::mouseClick(panel.LButton(), Qt::LeftButton);
    EXPECT_EQ(shown().octave, 1);
    EXPECT_FALSE(panel.LButton()->isEnabled());
    EXPECT_TRUE(panel.RButton()->isEnabled());
    QTest::mouseClick(panel.RButton(), Qt::LeftButton);
    EXPECT_EQ(shown().octave, 2);

    // The selected octave shows between the buttons at once, with no paint of the keyboard.
    EXPECT_EQ(hv::test::Child<QLabel>(&panel, "selectedOctave")->text(), QStringLiteral("2"));
}

TEST_F(PanelFixture, InstrumentChoice)
{
    QSignalSpy chosen(&panel, &KeyboardPanel::InstrumentChosen);
    panel.PMInstrument()->setCurrentIndex(panel.PMInstrument()->findText(QStringLiteral("Tubular bells")));
    EXPECT_EQ(panel.Instrument(), 15);
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen.at(0).at(0).toInt(), 15);
}

TEST_F(PanelFixture, MarkerTextButtons)
{
    // Button 1 comes last, when button 3 is checked, so clicking it is a real change.
    const struct {
        QRadioButton* button;
        int mode;
    } cases[] = {
        {panel.RadioButton2(), 2},
        {panel.RadioButton3(), 3},
        {panel.RadioButton1(), 1},
    };
    QSignalSpy chosen(&panel, &KeyboardPanel::MarkerModeChosen);
    for (const auto& c : cases) {
        QTest::mouseClick(c.button, Qt::LeftButton);
        // Must stop the test here, since takeLast needs an entry to take.
        ASSERT_FALSE(chosen.isEmpty());
        EXPECT_EQ(chosen.takeLast().at(0).toInt(), c.mode);
        // Nothing left after taking one entry means the click sent exactly one signal, although
        // two radio buttons change state. It also leaves the spy empty for the next case.
        EXPECT_TRUE(chosen.isEmpty());
        EXPECT_TRUE(c.button->isChecked());
    }
}

TEST_F(PanelFixture, LayoutChoice)
{
    QSignalSpy chosen(&panel, &KeyboardPanel::LayoutChosen);
    // The menu opens on row 0, so row 1 has to be chosen first; setting the row already shown
    // would send no signal.
    panel.PopupMenu1()->setCurrentIndex(1);
    panel.PopupMenu1()->setCurrentIndex(0);
    ASSERT_EQ(chosen.count(), 2);
    EXPECT_EQ(chosen.at(0).at(0).toInt(), 1);
    EXPECT_EQ(chosen.at(1).at(0).toInt(), 0);
}

TEST_F(PanelFixture, VelocityAndPlayButton)
{
    // Sends the container's signal directly instead of dragging the slider. Zero must be kept as a
    // velocity, not taken for a missing value that falls back to the opening 80.
    emit panel.SliderContainer1()->TheValueChanged(0);
    EXPECT_EQ(panel.Velocity(), 0);
    QSignalSpy play(&panel, &KeyboardPanel::PlayPressed);
    QTest::mouseClick(panel.PlayButton(), Qt::LeftButton);
    EXPECT_EQ(play.count(), 1);
}

TEST_F(PanelFixture, PressedKeySoundsUntilRelease)
{
    // The x positions below depend on this count: with two octaves, 20 and 30 lie on C, 80 lies on
    // D, and 3 is left of the keys.
    selection.Change([](hv::Selection& s) { s.octaveCount = 2; });
    PaintBoard();
    KeyBoard* view = panel.TheKeyBoard();
    QSignalSpy held(&panel, &KeyboardPanel::HeldNoteWanted);

    // A press beside the keys reaches no handler.
    QTest::mousePress(view, Qt::LeftButton, {}, QPoint(3, 150));
    QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(3, 150));
    EXPECT_FALSE(hv::test::Child<QLabel>(&panel, "midiNote")->isVisible());
    EXPECT_EQ(held.count(), 0);

    // C (note 60), then a drag within it, onto D (62), off the keys and back onto C.
    QTest::mousePress(view, Qt::LeftButton, {}, QPoint(20, 150));
    EXPECT_TRUE(hv::test::Child<QLabel>(&panel, "midiNote")->isVisible());
    EXPECT_EQ(hv::test::Child<QLabel>(&panel, "midiNote")->text(), QStringLiteral("Midi : 60"));
    EXPECT_EQ(held.count(), 1);

    // Restarts is the running total of HeldNoteWanted, starting from the 1 of the press. Moving
    // within C adds nothing, D makes it 2, leaving the keys keeps both the label and the 2, and
    // coming back onto C makes it 3, although C was the first note held.
    const struct {
        QPoint to;
        const char* label;
        int restarts;
    } drags[] = {
        {{30, 150}, "Midi : 60", 1},
        {{80, 150}, "Midi : 62", 2},
        {{3, 150}, "Midi : 62", 2},
        {{20, 150}, "Midi : 60", 3},
    };
    for (const auto& d : drags) {
        QTest::mouseMove(view, d.to);
        EXPECT_EQ(hv::test::Child<QLabel>(&panel, "midiNote")->text(), QString::fromLatin1(d.label))
            << d.to.x();
        EXPECT_EQ(held.count(), d.restarts) << d.to.x();
    }

    QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(20, 150));
    EXPECT_FALSE(hv::test::Child<QLabel>(&panel, "midiNote")->isVisible());
    // -1 stands for no clicked key, so the release has cleared the keyboard's own state as well as
    // the label.
    EXPECT_EQ(board().Shown().keyClicked, -1);
}
