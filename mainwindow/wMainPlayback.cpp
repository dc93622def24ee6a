// Play and stop, the arpeggio and held-note machines seen from the window, and the actions
// of the played-cell, reset and update-message timers.
#include "degrees/DegreePanel.h"
#include "degrees/NoteCell.h"
#include "keyboard/KeyBoard.h"
#include "keyboard/KeyboardPanel.h"
#include "mainwindow/DegreeLists.h"
#include "mainwindow/HeldNote.h"
#include "mainwindow/MainWindowShell.h"
#include "mainwindow/NotePlayerVoice.h"
#include "mainwindow/wMain.h"
#include "platform/Texts.h"
#include "settings/Prefs.h"
#include "widgets/DegreeHighlightTimer.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QMessageBox>
#include <QToolButton>

namespace {

// The update check's message, declared where it is shown.
namespace ZQUpdateModule {
HV_TEXT(ZQUpdateModule, kLatestVersion, "You are using the lastest version")
}

} // namespace

void wMain::SetVoiceFactory(VoiceFactory factory)
{
    voiceFactory_ = std::move(factory);
}

void wMain::SetShiftQuery(std::function<bool()> query)
{
    shiftHeld_ = std::move(query);
}

void wMain::SetMouseButtonQuery(std::function<bool()> query)
{
    mouseDown_ = std::move(query);
}

// The replaceable factory goes first, then the shell's sound engine. With neither, the result is
// null, so a run can be asked for on a machine without sound.
std::unique_ptr<NoteVoice> wMain::MakeVoice(int instrument)
{
    if (voiceFactory_)
        return voiceFactory_(instrument);
    if (SoundEngine* engine = shell_.soundEngine())
        return std::make_unique<NotePlayerVoice>(*engine, instrument);
    return nullptr;
}

// Works as a toggle: a call during a run only stops it, and the next call starts a new one.
void wMain::PlayIt()
{
    if (arpeggio_->IsRunning()) {
        StopPlaying();
        return;
    }
    soundOn_ = !keyboardPanel_->PlayButton()->isChecked();
    // A query set through SetShiftQuery takes the place of the real keyboard. Shift is read once,
    // here, so pressing or releasing it later does not turn the order of a run already started.
    const bool descending
        = shiftHeld_ ? shiftHeld_() : QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier);
    arpeggio_->Start(
        hv::ArpeggioPositions(CurrentSelection().degrees, CurrentSelection().closeVoicing, descending));
}

// Undoes what ArpeggioStarted and ArpeggioNoteMarked set. The run ends first, so that no further
// note of it can mark a cell or a key after the reset.
void wMain::StopPlaying()
{
    if (!UpdateControls)
        return;
    arpeggio_->Stop();
    degreePanel_->TimerNote().stop();
    degreePanel_->ResetRectWhite();
    selection_->Change([](hv::Selection& s) { s.blinkingNote = hv::kNoBlinkingNote; });
    RepaintKeyboard();
    highlightTimer_->CellToHighlight = -1;
    highlightTimer_->SetMode(0);
}

// Unlike StopPlaying, this does not wait for the opening and leaves the selection alone. Each
// pointer is tested because it is null until its control is built.
void wMain::StopEverything()
{
    if (arpeggio_)
        arpeggio_->Stop();
    if (heldNote_)
        heldNote_->Kill();
    // The cast gives the list one element type, which the loop needs.
    for (QTimer* t : {static_cast<QTimer*>(highlightTimer_), resetHVTimer_, updateMsgTimer_, voicingTimer_}) {
        if (t)
            t->stop();
    }
    if (degreePanel_)
        degreePanel_->TimerNote().stop();
}

std::unique_ptr<NoteVoice> wMain::MakeArpeggioVoice()
{
    return MakeVoice(keyboardPanel_->Instrument());
}

ArpeggioNoteParams wMain::ArpeggioParams() const
{
    const hv::Selection& s = CurrentSelection();
    return {s.key, hv::FirstMidiNote(shell_.prefs(), s.layout), s.octave,
            hv::MalletOffset(s.layout, s.malletPianoOrder)};
}

int wMain::ArpeggioVelocity() const
{
    return keyboardPanel_->Velocity();
}

// The cell timer blinks every 200 ms for the whole run. Cell -1 means none, so nothing of an
// earlier run counts as lit.
void wMain::ArpeggioStarted()
{
    QTimer& blink = degreePanel_->TimerNote();
    blink.setInterval(200);
    blink.setSingleShot(false);
    blink.start();
    highlightTimer_->LastHighlightedCell = -1;
    highlightTimer_->CellToHighlight = -1;
    highlightTimer_->SetMode(2);
}

// One note goes to three places, each with its own index: the marker to the selection, the cell to
// the highlight timer, the MIDI note to the keyboard panel.
void wMain::ArpeggioNoteMarked(int markerIndex, int cellIndex, int midiNote)
{
    selection_->Change([markerIndex](hv::Selection& s) { s.blinkingNote = markerIndex; });
    highlightTimer_->CellToHighlight = cellIndex;
    keyboardPanel_->SetNoteToPlay(midiNote);
}

// Only the keyboard's marker goes out; the highlighted cell stays until the next note or the end.
void wMain::ArpeggioNoteReleased()
{
    selection_->Change([](hv::Selection& s) { s.blinkingNote = hv::kNoBlinkingNote; });
}

// The blink timer fires once more after 200 ms and then stops by itself. Releasing the keys is
// left to the reset timer.
void wMain::ArpeggioFinished()
{
    QTimer& blink = degreePanel_->TimerNote();
    blink.setSingleShot(true);
    blink.start(200);
    highlightTimer_->CellToHighlight = -1;
    highlightTimer_->SetMode(1);
    resetHVTimer_->start();
}

void wMain::OnHeldNoteEnded()
{
    resetHVTimer_->start();
}

void wMain::HighlightTimer_Action()
{
    for (int cell : highlightTimer_->CellsToRepaint()) {
        // An index without a cell gives null and is passed over.
        if (NoteCell* c = degreePanel_->RectNote(cell))
            c->update();
    }
}

void wMain::ResetHVTimer_Action()
{
    selection_->Change([](hv::Selection& s) { s.blinkingNote = hv::kNoBlinkingNote; });
    Keyboard().ReleaseMidiKeys();
    RepaintKeyboard();
}

void wMain::UpdateMsgTimer_Action()
{
    QMessageBox::information(this, windowTitle(), ZQUpdateModule::kLatestVersion());
}

int wMain::HighlightedCell() const
{
    return highlightTimer_->CellToHighlight;
}
