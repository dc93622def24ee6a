// The settings exchange between the application and one main window, and the window's own
// events: close, resize, activation and the contents-changed notification.
#include "mainwindow/wMain.h"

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

void wMain::Pref_FromAppToZQ()
{
    Prefs& p = m_shell.prefs();
    if (p.Pref_Interface_WithBackGround)
        m_backColor = p.Pref_Interface_Window_Background_Color;
    hv::Win_GetBackGroundColor(centralWidget(), p.Pref_Interface_WithBackGround, m_backColor);
    for (HVListBox* list : {m_listBoxTonalite, m_lbGamme, m_lbChords})
        list->SetAlternateRows(p.Pref_Interface_WithAlternate, p.Pref_Interface_List_Alternate_Color);

    KeyBoard& k = Keyboard();
    k.TabColor = p.Pref_TabColor;
    k.Instrument = p.Pref_Instrument;
    k.NoteShape = p.Pref_NoteShape;
    k.NoteFont = p.Pref_NoteFont;
    k.NoteFontSize = p.Pref_NoteFontSize;
    k.SelectionColor = p.Pref_SelectionColor;
    k.Velocity = p.Pref_Volume;
    m_theHVContainer->SliderContainer1()->TheSlider()->SetValue(k.Velocity);
    k.SetNbOctaves(p.Pref_NbOctave);
    // Another window may have chosen fewer octaves than this one shows its selection in.
    if (k.OctaveSelected > k.NbOctaves())
        k.OctaveSelected = k.NbOctaves();
    m_theHVContainer->PMOctave()->setCurrentIndex(
        hv::FindValueInPopMenu(m_theHVContainer->PMOctave(), QString::number(k.NbOctaves())));
    m_theHVContainer->OctaveButton();
}

void wMain::Pref_FromZQToApp()
{
    Prefs& p = m_shell.prefs();
    const KeyBoard& k = Keyboard();
    p.Pref_Interface_Window_Background_Color = m_backColor;
    QList<QColor> colours = k.TabColor;
    colours.resize(13);
    p.Pref_TabColor = colours;
    p.Pref_Instrument = k.Instrument;
    p.Pref_NoteShape = k.NoteShape;
    p.Pref_SelectionColor = k.SelectionColor;
    p.Pref_Volume = k.Velocity;
    p.Pref_WinHeight = height();
    p.Pref_WinWidth = width();
}

void wMain::Event_ContentsChanged()
{
    const Prefs& p = m_shell.prefs();
    if (p.Pref_Interface_WithBackGround)
        m_backColor = p.Pref_Interface_Window_Background_Color;
    hv::Win_GetBackGroundColor(centralWidget(), p.Pref_Interface_WithBackGround, m_backColor);
    m_theHVContainer->Event_ContentsChanged();
}

void wMain::closeEvent(QCloseEvent* event)
{
    if (m_closing) {
        event->accept();
        return;
    }
    m_closing = true;
    // Every way of closing ends playback first: nothing may run against a closed window.
    StopPlaying();
    StopEverything();
    Pref_FromZQToApp();
    int& count = m_shell.MyWindowCount();
    count = std::max(0, count - 1);
    event->accept();
    if (count == 0) {
        m_shell.WriteWindowPosition(this);
        m_shell.Quit();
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
        m_listBoxTonalite->setFocus();
}

void wMain::KeyboardInstrumentChanged()
{
    emit InstrumentChanged(Keyboard().Instrument);
}

void wMain::RefreshCircleOfFifths()
{
    emit NoteNamesChanged();
}

void wMain::RedrawDegreePanel()
{
    m_container1->Redraw();
}

void wMain::ResetDegreePanelHighlight()
{
    m_container1->ResetRectWhite();
}

DegreePanelHost::PrintTexts wMain::PrintHeaderTexts() const
{
    PrintTexts t;
    const auto text = [](const HVListBox* list) { return list->currentItem() ? list->currentItem()->text() : QString(); };
    t.keyText = text(m_listBoxTonalite);
    t.scaleText = text(m_lbGamme);
    t.chordText = text(m_lbChords);
    t.suggested = m_textSuggestedChord->text();
    t.productLine = m_shell.ProductLine();
    return t;
}

hv::PrintSession& wMain::ThePrintSession()
{
    return m_shell.ThePrintSession();
}
