// The settings exchange between the application and one main window, and the window's own
// events: close, resize, activation and the contents-changed notification.
#include "degrees/DegreeColours.h"
#include "degrees/DegreePanel.h"
#include "keyboard/KeyBoard.h"
#include "keyboard/KeyboardPanel.h"
#include "mainwindow/HVListBox.h"
#include "mainwindow/MainWindowShell.h"
#include "mainwindow/wMain.h"
#include "platform/GeneralUtilities.h"
#include "settings/Prefs.h"
#include "widgets/CustomSlider.h"
#include "widgets/SliderContainer.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>

#include <algorithm>

// Brings the application's settings into this window; Pref_FromZQToApp goes the other way, but
// does not write back the octave count or the mallet order.
void wMain::Pref_FromAppToZQ()
{
    Prefs& p = shell_.prefs();
    if (p.Pref_Interface_WithBackGround)
        backColor_ = p.Pref_Interface_Window_Background_Color;
    hv::Win_GetBackGroundColor(content_, p.Pref_Interface_WithBackGround, backColor_);
    for (HVListBox* list : {listBoxTonalite_, lbGamme_, lbChords_})
        list->SetAlternateRows(p.Pref_Interface_WithAlternate, p.Pref_Interface_List_Alternate_Color);

    look_.TabColor = p.Pref_TabColor;
    look_.NoteShape = p.Pref_NoteShape;
    look_.SelectionColor = p.Pref_SelectionColor;
    Keyboard().SetLook(look_);
    keyboardPanel_->SetInstrument(p.Pref_Instrument);
    keyboardPanel_->SetVelocity(p.Pref_Volume);
    selection_->Change([&p](hv::Selection& s) {
        s.malletPianoOrder = p.Pref_MalletDisplayAsAPiano;
        s.octaveCount = p.Pref_NbOctave;
        // Another window may have chosen fewer octaves than this one shows its selection in.
        s.octave = std::min(s.octave, s.octaveCount);
    });
    // The menu is searched for the count as text, since its row need not equal the count. This
    // follows the change above because it reads the new count from the selection.
    keyboardPanel_->PMOctave()->setCurrentIndex(
        hv::FindValueInPopMenu(keyboardPanel_->PMOctave(), QString::number(CurrentSelection().octaveCount)));
    // The swatches show the degree colours from the start (and after the preferences change
    // them), not only after the first page change.
    degreePanel_->SetDegreeColours(look_.TabColor);
    hv::ShowDegreeColours(*degreePanel_);
}

void wMain::Pref_FromZQToApp()
{
    Prefs& p = shell_.prefs();
    p.Pref_Interface_Window_Background_Color = backColor_;
    QList<QColor> colours = look_.TabColor;
    // The stored list has exactly 13 entries: a longer one is cut, and one of 12 gains an invalid
    // colour at the end. Only the copy is resized, so look_ keeps its own length.
    colours.resize(13);
    p.Pref_TabColor = colours;
    p.Pref_Instrument = keyboardPanel_->Instrument();
    p.Pref_NoteShape = look_.NoteShape;
    p.Pref_SelectionColor = look_.SelectionColor;
    p.Pref_Volume = keyboardPanel_->Velocity();
    Event_Resized();
}

// Reads only the background again from the settings; the keyboard panel sees to its own part.
void wMain::Event_ContentsChanged()
{
    const Prefs& p = shell_.prefs();
    if (p.Pref_Interface_WithBackGround)
        backColor_ = p.Pref_Interface_Window_Background_Color;
    hv::Win_GetBackGroundColor(content_, p.Pref_Interface_WithBackGround, backColor_);
    keyboardPanel_->Event_ContentsChanged();
}

void wMain::closeEvent(QCloseEvent* event)
{
    // A further close event is accepted at once, so the settings are written and Quit is called no
    // more than once per window.
    if (closing_) {
        event->accept();
        return;
    }
    closing_ = true;
    // Every way of closing ends playback first: nothing may run against a closed window.
    StopPlaying();
    // Needed after StopPlaying, which does nothing before the opening is done and leaves the held
    // note and the reset timer running.
    StopEverything();
    Pref_FromZQToApp();
    // The closing window is still counted here, so a count of 1 means that no other is open. Only
    // that last window stores its position and ends the application.
    const bool last = shell_.OpenMainWindowCount() <= 1;
    event->accept();
    if (last) {
        shell_.WriteWindowPosition(this);
        shell_.Quit();
    }
}

void wMain::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    Event_Resized();
}

void wMain::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    // The event comes on losing activation as well as on gaining it; only a window that has become
    // active gives its key list the focus.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        listBoxTonalite_->setFocus();
}

std::array<std::string, 12> wMain::CircleKeyNames() const
{
    return tonalityManager_.x_TabStringToShow();
}

int wMain::CircleMarkerMode() const
{
    return CurrentSelection().markerMode;
}

// A degree outside the colour list is ignored: with 13 colours, 0 to 12 are taken. The keyboard
// holds its look through SetLook, so it is handed the changed one before the settings are written,
// all of them and not just this colour.
void wMain::OnDegreeColourChosen(int degree, const QColor& colour)
{
    if (degree < 0 || degree >= look_.TabColor.size())
        return;
    look_.TabColor[degree] = colour;
    Keyboard().SetLook(look_);
    Pref_FromZQToApp();
}

void wMain::OnMarkerModeChosen(int mode)
{
    selection_->Change([mode](hv::Selection& s) { s.markerMode = mode; });
    degreePanel_->Redraw();
    // The names are the same, but CircleMarkerMode now answers differently, so those who show them
    // are told.
    emit NoteNamesChanged();
}

// Playback ends before the layout changes, because ArpeggioParams takes the first MIDI note and
// the mallet offset from it. Where the chord is worked out again, the layout travels with the new
// degrees as one change of the selection.
void wMain::OnLayoutChosen(int layout)
{
    StopPlaying();
    degreePanel_->ResetRectWhite();
    const auto setLayout = [layout](hv::Selection& s) { s.layout = layout; };
    // Back on the piano, a chord worked out for the F-ordered mallet rows is worked out again.
    if (layout == 0 && Page() == 1 && !CurrentSelection().malletPianoOrder)
        GetStringToShow(setLayout);
    else
        selection_->Change(setLayout);
}

void wMain::OnOctaveCountChosen(int count)
{
    selection_->Change([count](hv::Selection& s) {
        s.octaveCount = count;
        // Keeps the octave within the count: octave 3 with a count of 2 becomes 2, while octave 1
        // stays. Raising the count later does not bring the 3 back.
        s.octave = std::min(s.octave, s.octaveCount);
    });
}

DegreePanelHost::PrintTexts wMain::PrintHeaderTexts() const
{
    PrintTexts t;
    // A list without a current row gives an empty text.
    const auto text
        = [](const HVListBox* list) { return list->currentItem() ? list->currentItem()->text() : QString(); };
    t.keyText = text(listBoxTonalite_);
    t.scaleText = text(lbGamme_);
    t.chordText = text(lbChords_);
    // Taken whether or not the suggestion box is showing.
    t.suggested = textSuggestedChord_->toPlainText();
    t.productLine = shell_.ProductLine();
    return t;
}

hv::PrintSession& wMain::ThePrintSession()
{
    return shell_.ThePrintSession();
}
