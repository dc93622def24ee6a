// Close voicing and the two inversion buttons of the chords page. Their enabled states follow
// the keyboard view's marker plan, which it recomputes whenever its inputs change.
#include "mainwindow/wMain.h"

#include "degrees/MyContainer.h"
#include "keyboard/KeyBoard.h"
#include "mainwindow/DegreeLists.h"

#include <QCheckBox>
#include <QToolButton>

void wMain::CBCloseVoicing_Action()
{
    StopPlaying();
    container1_->ResetRectWhite();
    Keyboard().SetCloseVoicing(cbCloseVoicing_->isChecked());
    InvalidateKeyboard();
    container1_->Redraw();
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
    container1_->ResetRectWhite();
    KeyBoard& k = Keyboard();
    k.ShowDegrees(rotate(k.StrToShow()));
    InvalidateKeyboard();
    voicingTimer_->start();
    container1_->Redraw();
}

void wMain::VoicingTimer_Action()
{
    bbl_->update();
    bbr_->update();
}

void wMain::InvertChordButton()
{
    const KeyBoard& k = Keyboard();
    const hv::InversionButtons b =
        hv::InversionButtonsEnabled(hv::SplitDegrees(k.StrToShow()), k.Tonalite(), k.OctaveSelected(), k.NbOctaves(),
                                    hv::MalletOffset(k.Affichage(), k.DisplayVibAsAPiano()));
    bbl_->setEnabled(b.down);
    bbr_->setEnabled(b.up);
}

void wMain::VoicingStateChanged(bool closeVoicing, bool copyHasDegreeAboveOctave)
{
    if (closeVoicing) {
        bbl_->setEnabled(false);
        bbr_->setEnabled(false);
    } else {
        InvertChordButton();
    }
    cbCloseVoicing_->setEnabled(copyHasDegreeAboveOctave);
}
