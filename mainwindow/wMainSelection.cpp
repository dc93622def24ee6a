// The key, scale and chord lists, the sharp and flat spelling buttons, and the degree list
// that the current choice gives the keyboard view.
#include "mainwindow/wMain.h"

#include "degrees/MyContainer.h"
#include "keyboard/KeyBoard.h"
#include "mainwindow/DegreeLists.h"
#include "mainwindow/HVListBox.h"
#include "theory/Commun.h"
#include "theory/Numbers.h"
#include "theory/qt/QtText.h"

#include <QKeyEvent>
#include <QLabel>
#include <QStackedWidget>
#include <QToolButton>

void wMain::ListBoxTonalite_Change()
{
    if (!UpdateControls)
        return;
    const int r = listBoxTonalite_->currentRow();
    KeyBoard& k = Keyboard();
    if (r == k.Tonalite())
        return;
    StopPlaying();
    k.SetKey(r);
    if (tonalityManager_.ManageTonality(r))
        emit NoteNamesChanged();
    GetStringToShow();
    InvalidateKeyboard();
    container1_->Redraw();
    container1_->ResetRectWhite();
    container1_->SetRelativeText();
}

void wMain::LBGamme_Change()
{
    if (!UpdateControls)
        return;
    StopPlaying();
    GetStringToShow();
    InvalidateKeyboard();
    container1_->SetRelativeText();
    container1_->Redraw();
    container1_->ResetRectWhite();
}

void wMain::LBChords_Change()
{
    if (!UpdateControls)
        return;
    textScales_->setText(QString());
    LBGamme_Change();
}

void wMain::GetStringToShow()
{
    KeyBoard& k = Keyboard();
    const int t = k.Tonalite();
    switch (Page()) {
    case 0: {
        const int i = lbGamme_->currentRow();
        if (!Commun::IsTableRow(i))
            return;
        relativeType_ = Commun::TabScaleRelativeType[static_cast<std::size_t>(i)];
        k.ShowDegrees(hv::ToQString(Commun::TabScaleComposition[static_cast<std::size_t>(i)]));
        gammeSelected_ = i;
        return;
    }
    case 1: {
        const int i = lbChords_->currentRow();
        textScales_->setText(QString());
        if (!Commun::IsTableRow(i))
            return;
        const auto row = static_cast<std::size_t>(i);
        k.ShowDegrees(hv::ToQString(Commun::TabChordComposition[row]));
        relativeType_ = Commun::TabChordType[row];
        // The tonics of the major scales that hold the chord, as this key spells them.
        QString line;
        for (int v : hv::RelativeScaleOffsets(hv::ToQString(Commun::TabChordRelativeScale[row])))
            line += k.GetNoteTitle(hv::Mod12(t + v), 1) + QLatin1Char(' ');
        textScales_->setText(line);
        k.SetVoicingSource(k.StrToShow());
        return;
    }
    default:
        CustumGetStrToShow();
        return;
    }
}

void wMain::RefillKeyList(const std::vector<std::string>& names)
{
    // Emptying and re-selecting both reach the change handler: the first stores key -1, the
    // second publishes the key's names in the new spelling.
    const int row = listBoxTonalite_->currentRow();
    listBoxTonalite_->clear();
    for (const std::string& name : names)
        listBoxTonalite_->addItem(QString::fromStdString(name));
    listBoxTonalite_->setCurrentRow(row);
    // The spelling toggle shows which side is on.
    (SpellsWithFlats() ? btnBemol_ : btnDiese_)->setChecked(true);
}

void wMain::BtnBemol_Action()
{
    Respell(tonalityManager_.Tonalite_Bemol());
}

void wMain::BtnDiese_Action()
{
    Respell(tonalityManager_.Tonalite_Diese());
}

void wMain::Respell(const std::vector<std::string>& keyNames)
{
    KeyBoard& k = Keyboard();
    k.SetDrawingOn(false);
    RefillKeyList(keyNames);
    k.SetDrawingOn(true);
    InvalidateKeyboard();
}

bool wMain::HandleKeyDownEvent(const QString& key, int)
{
    if (key != QLatin1String(" "))
        return false;
    PlayIt();
    return true;
}

int wMain::GetCanvasNeckRelativeType() const
{
    return relativeType_;
}

QString wMain::SpelledNoteName(int semitonesAboveTonic) const
{
    return QString::fromStdString(tonalityManager_.NoteName(semitonesAboveTonic));
}

bool wMain::SpellsWithFlats() const
{
    return tonalityManager_.KeyListSpelling() == TonalityManager::kFlats;
}

void wMain::InvalidateKeyboard()
{
    Keyboard().update();
}
