// The key, scale and chord lists, the sharp and flat spelling buttons, and the degree list
// that the current choice gives the keyboard view.
#include "degrees/DegreePanel.h"
#include "keyboard/KeyBoard.h"
#include "keyboard/KeyTexts.h"
#include "keyboard/KeyboardPanel.h"
#include "mainwindow/DegreeLists.h"
#include "mainwindow/HVListBox.h"
#include "mainwindow/wMain.h"
#include "theory/Commun.h"
#include "theory/IntervalSpelling.h"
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
    if (r == CurrentSelection().key)
        return;
    StopPlaying();
    // The names first, so that the keyboard titles the new key's markers with them.
    const bool namesChanged = tonalityManager_.ManageTonality(r);
    PassNoteNames();
    GetStringToShow([r](hv::Selection& s) { s.key = r; });
    if (namesChanged)
        emit NoteNamesChanged();
    RepaintKeyboard();
    degreePanel_->Redraw();
    degreePanel_->ResetRectWhite();
    degreePanel_->SetRelativeText();
}

void wMain::LBGamme_Change()
{
    if (!UpdateControls)
        return;
    StopPlaying();
    GetStringToShow();
    RepaintKeyboard();
    degreePanel_->SetRelativeText();
    degreePanel_->Redraw();
    degreePanel_->ResetRectWhite();
}

void wMain::LBChords_Change()
{
    if (!UpdateControls)
        return;
    textScales_->setText(QString());
    LBGamme_Change();
}

void wMain::GetStringToShow(const SelectionEdit& alongWith)
{
    // The page's degree list and the choice that asked for it make one change, planned once.
    hv::Selection next = CurrentSelection();
    if (alongWith)
        alongWith(next);
    int chordRow = -1;
    switch (Page()) {
    case 0: {
        const int i = lbGamme_->currentRow();
        if (!Commun::IsScaleRow(i))
            break;
        relativeType_ = Commun::TabScaleRelativeType[static_cast<std::size_t>(i)];
        next.degrees
            = hv::DegreesFromText(hv::ToQString(Commun::TabScaleComposition[static_cast<std::size_t>(i)]));
        next.degreeNumbers = hv::DegreeNumbersOf(Commun::TabScaleIntervals[static_cast<std::size_t>(i)]);
        gammeSelected_ = i;
        break;
    }
    case 1: {
        const int i = lbChords_->currentRow();
        textScales_->setText(QString());
        if (!Commun::IsChordRow(i))
            break;
        chordRow = i;
        const auto row = static_cast<std::size_t>(i);
        next.degrees = hv::DegreesFromText(hv::ToQString(Commun::TabChordComposition[row]));
        next.degreeNumbers = hv::DegreeNumbersOf(Commun::TabChordIntervals[row]);
        next.voicingSource = next.degrees;
        relativeType_ = Commun::TabChordType[row];
        break;
    }
    default:
        next.degrees = CustomDegrees();
        next.degreeNumbers = {};
        break;
    }
    selection_->Set(next);
    if (chordRow < 0)
        return;
    // The tonics of the major scales that hold the chord, as this key spells them.
    const hv::NoteTitleFn title = MarkerTitles();
    QString line;
    for (int v : hv::RelativeScaleOffsets(
             hv::ToQString(Commun::TabChordRelativeScale[static_cast<std::size_t>(chordRow)])))
        line += title(hv::Mod12(next.key + v), 1) + QLatin1Char(' ');
    textScales_->setText(line);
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
    PassNoteNames();
    k.SetDrawingOn(true);
    RepaintKeyboard();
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

void wMain::PassNoteNames()
{
    QStringList names;
    for (int i = 0; i < 12; ++i)
        names.append(SpelledNoteName(i));
    Keyboard().SetNoteNames(names, SpellsWithFlats());
}

hv::NoteTitleFn wMain::MarkerTitles() const
{
    return [this](int value, int mode) {
        const hv::Selection& s = CurrentSelection();
        return hv::NoteTitle(mode, value, s.key, s.degrees, s.degreeNumbers,
                             [this](int i) { return SpelledNoteName(i); });
    };
}

void wMain::RepaintKeyboard()
{
    Keyboard().update();
}

KeyBoard& wMain::Keyboard() const
{
    return *keyboardPanel_->TheKeyBoard();
}

QImage wMain::KeyboardPicture() const
{
    return Keyboard().OffPic();
}
