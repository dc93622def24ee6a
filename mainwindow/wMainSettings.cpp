// The settings exchange between the application and one main window, and the window's own
// events: close, resize, activation and the contents-changed notification.
#include "mainwindow/wMain.h"

#include "degrees/GuitarModule.h"
#include "degrees/MyContainer.h"
#include "keyboard/HVContainer.h"
#include "keyboard/KeyBoard.h"
#include "mainwindow/HVListBox.h"
#include "mainwindow/MainWindowShell.h"
#include "platform/GeneralUtilities.h"
#include "settings/Prefs.h"
#include "widgets/CustomSlider.h"
#include "widgets/SliderContainer.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>

void wMain::Pref_FromAppToZQ()
{
    Prefs& p = shell_.prefs();
    if (p.Pref_Interface_WithBackGround)
        backColor_ = p.Pref_Interface_Window_Background_Color;
    hv::Win_GetBackGroundColor(centralWidget(), p.Pref_Interface_WithBackGround, backColor_);
    for (HVListBox* list : {listBoxTonalite_, lbGamme_, lbChords_})
        list->SetAlternateRows(p.Pref_Interface_WithAlternate, p.Pref_Interface_List_Alternate_Color);

    KeyBoard& k = Keyboard();
    KeyboardLook look;
    look.TabColor = p.Pref_TabColor;
    look.NoteShape = p.Pref_NoteShape;
    look.SelectionColor = p.Pref_SelectionColor;
    k.SetLook(look);
    k.SetInstrument(p.Pref_Instrument);
    k.SetVelocity(p.Pref_Volume);
    theHVContainer_->SliderContainer1()->TheSlider()->SetValue(k.Velocity());
    k.SetMalletPianoOrder(p.Pref_MalletDisplayAsAPiano);
    k.SetNbOctaves(p.Pref_NbOctave);
    // Another window may have chosen fewer octaves than this one shows its selection in.
    if (k.OctaveSelected() > k.NbOctaves())
        k.SetOctaveSelected(k.NbOctaves());
    theHVContainer_->PMOctave()->setCurrentIndex(
        hv::FindValueInPopMenu(theHVContainer_->PMOctave(), QString::number(k.NbOctaves())));
    theHVContainer_->OctaveButton();
    // The swatches show the degree colours from the start (and after the preferences change
    // them), not only after the first page change.
    GuitarModule::InitColorDegre(*container1_);
}

void wMain::Pref_FromZQToApp()
{
    Prefs& p = shell_.prefs();
    const KeyBoard& k = Keyboard();
    p.Pref_Interface_Window_Background_Color = backColor_;
    QList<QColor> colours = k.TabColor();
    colours.resize(13);
    p.Pref_TabColor = colours;
    p.Pref_Instrument = k.Instrument();
    p.Pref_NoteShape = k.Look().NoteShape;
    p.Pref_SelectionColor = k.SelectionColor();
    p.Pref_Volume = k.Velocity();
    p.Pref_WinHeight = height();
    p.Pref_WinWidth = width();
}

void wMain::Event_ContentsChanged()
{
    const Prefs& p = shell_.prefs();
    if (p.Pref_Interface_WithBackGround)
        backColor_ = p.Pref_Interface_Window_Background_Color;
    hv::Win_GetBackGroundColor(centralWidget(), p.Pref_Interface_WithBackGround, backColor_);
    theHVContainer_->Event_ContentsChanged();
}

void wMain::closeEvent(QCloseEvent* event)
{
    if (closing_) {
        event->accept();
        return;
    }
    closing_ = true;
    // Every way of closing ends playback first: nothing may run against a closed window.
    StopPlaying();
    StopEverything();
    Pref_FromZQToApp();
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
    ApplyAnchors();
    Event_Resized();
}

void wMain::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        listBoxTonalite_->setFocus();
}

void wMain::KeyboardInstrumentChanged()
{
    emit InstrumentChanged(Keyboard().Instrument());
}

void wMain::RefreshCircleOfFifths()
{
    emit NoteNamesChanged();
}

std::array<std::string, 12> wMain::CircleKeyNames() const
{
    return tonalityManager_.x_TabStringToShow();
}

int wMain::CircleMarkerMode() const
{
    return Keyboard().Note_Degree_Order();
}

void wMain::RedrawDegreePanel()
{
    container1_->Redraw();
}

void wMain::ResetDegreePanelHighlight()
{
    container1_->ResetRectWhite();
}

DegreePanelHost::PrintTexts wMain::PrintHeaderTexts() const
{
    PrintTexts t;
    const auto text = [](const HVListBox* list) { return list->currentItem() ? list->currentItem()->text() : QString(); };
    t.keyText = text(listBoxTonalite_);
    t.scaleText = text(lbGamme_);
    t.chordText = text(lbChords_);
    t.suggested = textSuggestedChord_->toPlainText();
    t.productLine = shell_.ProductLine();
    return t;
}

hv::PrintSession& wMain::ThePrintSession()
{
    return shell_.ThePrintSession();
}
