// The keyboard panel's controls driving the keyboard, the settings and the window.
#include "TestHost.h"

#include "keyboard/HVContainer.h"
#include "keyboard/KeyBoard.h"
#include "keyboard/MarkerPlan.h"
#include "settings/Prefs.h"
#include "widgets/CustomSlider.h"
#include "widgets/SliderContainer.h"

#include <QComboBox>
#include <QLabel>
#include <QPainter>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// The instrument has to be in the settings before a panel is built from them, because the panel
// picks its row while it is constructed. The overrides come after the defaults, which would
// otherwise replace them.
Prefs PanelPrefs(int instrument)
{
    Prefs prefs;
    GuitarModule::Pref_DefaultValues(prefs);
    prefs.Pref_Instrument = instrument;
    prefs.Pref_FirstMidiNote = 59; // C3: the first key sounds 60
    prefs.Pref_VibFirstMidiNote = 40;
    return prefs;
}

class PanelFixture : public ::testing::Test {
protected:
    PanelFixture() : panel(prefs)
    {
        panel.SetHost(&host);
        // With drawing off a paint draws nothing, and the tests that press keys need a painted
        // keyboard.
        board().SetDrawingOn(true);
        board().ShowDegrees(QStringLiteral("1,5,8"));
        board().SetBlinkingNote(hv::kNoBlinkingNote);
        // A child widget counts as visible only while its parents are shown, so the isVisible
        // checks on the Midi label depend on this.
        panel.show();
    }

    KeyBoard& board() { return *panel.TheKeyBoard(); }

    void SelectOctaveCount(const QString& text)
    {
        // A text that is not in the box gives index -1, which selects nothing. The box opens at
        // -1, so the first real choice changes the index and sends its signal.
        panel.PMOctave()->setCurrentIndex(panel.PMOctave()->findText(text));
    }

    // Paints the keyboard so that its geometry is current.
    void PaintBoard()
    {
        QImage target(board().size(), QImage::Format_ARGB32_Premultiplied);
        // Declared after the image so that it is destroyed first: a painter must end before its
        // paint device goes away.
        QPainter painter(&target);
        board().MyRefresh(painter);
    }

    // The panel is constructed from prefs and writes choices back to it, and it calls host, so
    // both are declared ahead of it and outlive it.
    Prefs prefs = PanelPrefs(17);
    TestHost host;
    HVContainer panel;
};

} // namespace

TEST(HVContainerOpening, SavedInstrumentSelectsItsRow)
{
    // The saved value is an instrument number, not a row: 17 sits in row 6 and 12 in row 11. 7 is
    // not in the list, so the panel falls back to row 0, whose instrument is 1.
    const struct { int saved; int row; int instrument; } cases[] = {
        {17, 6, 17}, {12, 11, 12}, {7, 0, 1}, {1, 0, 1},
    };
    for (const auto& c : cases) {
        Prefs prefs = PanelPrefs(c.saved);
        HVContainer panel(prefs);
        EXPECT_EQ(panel.PMInstrument()->currentIndex(), c.row) << c.saved;
        EXPECT_EQ(panel.TheKeyBoard()->Instrument(), c.instrument) << c.saved;
    }
}

TEST_F(PanelFixture, OpeningState)
{
    EXPECT_EQ(panel.PMInstrument()->currentText(), QStringLiteral("Draw Organ"));
    EXPECT_EQ(panel.PMInstrument()->count(), 16);
    EXPECT_EQ(panel.PMOctave()->count(), 4);
    // The box shows no choice at opening even though the keyboard already has 4 octaves and the
    // setting says 2.
    EXPECT_EQ(panel.PMOctave()->currentIndex(), -1);
    EXPECT_EQ(board().NbOctaves(), 4);
    EXPECT_EQ(board().OctaveSelected(), 1);
    // Octave 1 is the lowest, so there is nothing further left, while three more octaves lie to
    // the right.
    EXPECT_FALSE(panel.LButton()->isEnabled());
    EXPECT_TRUE(panel.RButton()->isEnabled());
    EXPECT_EQ(board().Velocity(), 80);
    EXPECT_EQ(panel.SliderContainer1()->TheSlider()->Value(), 80.0);
    EXPECT_FALSE(panel.MidiNote()->isVisible());
    EXPECT_EQ(board().FirstMidiNote(), 59);
    EXPECT_EQ(panel.PopupMenu1()->currentIndex(), 0);
    EXPECT_EQ(prefs.Pref_NbOctave, 2); // opening leaves the setting alone
}

TEST_F(PanelFixture, OctaveCountAndOctaveButtons)
{
    // Octave 4 no longer exists once the count drops to 3, so the selection is pulled down to 3.
    // That is now the highest octave, which turns the right button off and leaves the left one on.
    board().SetOctaveSelected(4);
    SelectOctaveCount(QStringLiteral("3"));
    EXPECT_EQ(board().NbOctaves(), 3);
    EXPECT_EQ(prefs.Pref_NbOctave, 3);
    EXPECT_EQ(board().OctaveSelected(), 3);
    EXPECT_FALSE(panel.RButton()->isEnabled());
    EXPECT_TRUE(panel.LButton()->isEnabled());

    board().SetOctaveSelected(2);
    QTest::mouseClick(panel.LButton(), Qt::LeftButton);
    EXPECT_EQ(board().OctaveSelected(), 1);
    EXPECT_FALSE(panel.LButton()->isEnabled());
    EXPECT_TRUE(panel.RButton()->isEnabled());
    QTest::mouseClick(panel.RButton(), Qt::LeftButton);
    EXPECT_EQ(board().OctaveSelected(), 2);

    // The paint shows the selected octave between the buttons.
    PaintBoard();
    EXPECT_EQ(panel.LOctaveSelected()->text(), QStringLiteral("2"));
}

TEST_F(PanelFixture, InstrumentChoice)
{
    // The box opens on Draw Organ, so this is a real change of index and the host hears of it
    // once.
    panel.PMInstrument()->setCurrentIndex(panel.PMInstrument()->findText(QStringLiteral("Tubular bells")));
    EXPECT_EQ(board().Instrument(), 15);
    EXPECT_EQ(host.calls["KeyboardInstrumentChanged"], 1);
}

TEST_F(PanelFixture, MarkerTextButtons)
{
    // Button 1 comes last, so its click has to bring the mode back from 3.
    const struct { QRadioButton* button; int mode; } cases[] = {
        {panel.RadioButton2(), 2}, {panel.RadioButton3(), 3}, {panel.RadioButton1(), 1},
    };
    // The host's counters add up over the loop, so a press that redraws twice or not at all shows
    // up as a wrong total.
    int presses = 0;
    for (const auto& c : cases) {
        QTest::mouseClick(c.button, Qt::LeftButton);
        ++presses;
        EXPECT_EQ(board().Note_Degree_Order(), c.mode);
        EXPECT_TRUE(c.button->isChecked());
        EXPECT_EQ(host.calls["RedrawDegreePanel"], presses);
        EXPECT_EQ(host.calls["RefreshCircleOfFifths"], presses);
    }
}

TEST_F(PanelFixture, LayoutChoice)
{
    host.chordsPage = true;
    panel.PopupMenu1()->setCurrentIndex(1);
    EXPECT_EQ(board().Affichage(), 1);
    EXPECT_EQ(host.calls["StopPlaying"], 1);
    EXPECT_EQ(host.calls["ResetDegreePanelHighlight"], 1);
    EXPECT_EQ(host.calls["GetStringToShow"], 0);

    // Back to the piano from the F-ordered mallet layout on the chords page: worked out again.
    board().SetMalletPianoOrder(false);
    panel.PopupMenu1()->setCurrentIndex(0);
    EXPECT_EQ(board().Affichage(), 0);
    EXPECT_EQ(host.calls["GetStringToShow"], 1);

    // The mallet order is still the F-ordered one here, so the page alone decides: off the chords
    // page the return to the piano asks for nothing and the count stays at 1.
    host.chordsPage = false;
    panel.PopupMenu1()->setCurrentIndex(1);
    panel.PopupMenu1()->setCurrentIndex(0);
    EXPECT_EQ(host.calls["GetStringToShow"], 1);
}

TEST_F(PanelFixture, VelocityAndPlayButton)
{
    // Sending the slider's signal directly checks the connection without dragging. 0 is passed on
    // as it is, not raised to a minimum.
    emit panel.SliderContainer1()->TheValueChanged(0);
    EXPECT_EQ(board().Velocity(), 0);
    QTest::mouseClick(panel.PlayButton(), Qt::LeftButton);
    EXPECT_EQ(host.calls["PlayIt"], 1);
}

TEST_F(PanelFixture, PressedKeySoundsUntilRelease)
{
    // The count changes the key widths, so the paint has to follow it before the points below fall
    // on the intended keys.
    board().SetNbOctaves(2);
    PaintBoard();
    KeyBoard* view = panel.TheKeyBoard();

    // A press beside the keys reaches no handler.
    QTest::mousePress(view, Qt::LeftButton, {}, QPoint(3, 150));
    QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(3, 150));
    EXPECT_FALSE(panel.MidiNote()->isVisible());
    EXPECT_EQ(host.calls["RestartHeldNote"], 0);

    // C (note 60), then a drag within it, onto D (62), off the keys and back onto C.
    QTest::mousePress(view, Qt::LeftButton, {}, QPoint(20, 150));
    EXPECT_TRUE(panel.MidiNote()->isVisible());
    EXPECT_EQ(panel.MidiNote()->text(), QStringLiteral("Midi : 60"));
    EXPECT_EQ(host.calls["RestartHeldNote"], 1);

    // Restarts are running totals that include the first press. Moving within C adds none,
    // reaching D adds one, leaving the keys keeps D's label without a restart, and coming back to
    // C adds another.
    const struct { QPoint to; const char* label; int restarts; } drags[] = {
        {{30, 150}, "Midi : 60", 1},
        {{80, 150}, "Midi : 62", 2},
        {{3, 150}, "Midi : 62", 2},
        {{20, 150}, "Midi : 60", 3},
    };
    for (const auto& d : drags) {
        QTest::mouseMove(view, d.to);
        EXPECT_EQ(panel.MidiNote()->text(), QString::fromLatin1(d.label)) << d.to.x();
        EXPECT_EQ(host.calls["RestartHeldNote"], d.restarts) << d.to.x();
    }

    // The release hides the label and clears the clicked key together.
    QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(20, 150));
    EXPECT_FALSE(panel.MidiNote()->isVisible());
    EXPECT_EQ(board().KeyClicked(), -1);
}
