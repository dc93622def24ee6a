// Close voicing and the two inversion buttons of the chords page. Their enabled states follow
// the plan of the window's selection, made once for every change.
#include "degrees/DegreePanel.h"
#include "keyboard/KeyboardPanel.h"
#include "mainwindow/DegreeLists.h"
#include "mainwindow/wMain.h"
#include "widgets/GroupedToolButton.h"

#include <QCheckBox>

void wMain::CBCloseVoicing_Action()
{
    StopPlaying();
    degreePanel_->ResetRectWhite();
    const bool close = cbCloseVoicing_->isChecked();
    selection_->Change([close](hv::Selection& s) { s.closeVoicing = close; });
    RepaintKeyboard();
    degreePanel_->Redraw();
}

void wMain::BBL_Action()
{
    Invert(hv::InvertDown);
}

void wMain::BBR_Action()
{
    Invert(hv::InvertUp);
}

void wMain::Invert(QList<int> (*rotate)(const QList<int>&))
{
    StopPlaying();
    degreePanel_->ResetRectWhite();
    selection_->Change([rotate](hv::Selection& s) { s.degrees = rotate(s.degrees); });
    RepaintKeyboard();
    voicingTimer_->start();
    degreePanel_->Redraw();
}

void wMain::VoicingTimer_Action()
{
    bbl_->update();
    bbr_->update();
}

void wMain::OnSelectionChanged(const hv::Selection& selection, const hv::MarkerPlan& plan)
{
    keyboardPanel_->ShowSelection(selection, plan);
    bbl_->setEnabled(plan.inversions.down);
    bbr_->setEnabled(plan.inversions.up);
    cbCloseVoicing_->setEnabled(plan.copyHasDegreeAboveOctave);
}
