// Close voicing and the two inversion buttons of the chords page. Their enabled states are
// decided after each paint of the keyboard view, from what it drew.
#include "mainwindow/wMain.h"

#include "degrees/MyContainer.h"
#include "keyboard/KeyBoard.h"
#include "mainwindow/DegreeLists.h"

#include <QCheckBox>
#include <QToolButton>

void wMain::CBCloseVoicing_Action()
{
    StopPlaying();
    m_container1->ResetRectWhite();
    Keyboard().CloseVoicing = m_cbCloseVoicing->isChecked();
    InvalidateKeyboard();
    m_container1->Redraw();
}

void wMain::BBL_Action()
{
    Invert(hv::InvertDown);
}

void wMain::BBR_Action()
{
    Invert(hv::InvertUp);
}

void wMain::Invert(QString (*rotate)(const QString&))
{
    StopPlaying();
    m_container1->ResetRectWhite();
    KeyBoard& k = Keyboard();
    k.StrToShow = rotate(k.StrToShow);
    InvalidateKeyboard();
    m_voicingTimer->start();
    m_container1->Redraw();
}

void wMain::VoicingTimer_Action()
{
    m_bbl->update();
    m_bbr->update();
}

void wMain::InvertChordButton()
{
    const KeyBoard& k = Keyboard();
    const hv::InversionButtons b =
        hv::InversionButtonsEnabled(hv::SplitDegrees(k.StrToShow), k.Tonalite, k.OctaveSelected, k.NbOctaves(),
                                    hv::MalletOffset(k.Affichage, k.DisplayVibAsAPiano));
    m_bbl->setEnabled(b.down);
    m_bbr->setEnabled(b.up);
}

void wMain::VoicingStateDrawn(bool closeVoicing, bool copyHasDegreeAboveOctave)
{
    if (closeVoicing) {
        m_bbl->setEnabled(false);
        m_bbr->setEnabled(false);
    } else {
        InvertChordButton();
    }
    m_cbCloseVoicing->setEnabled(copyHasDegreeAboveOctave);
}
