// Play and stop, the arpeggio and held-note machines seen from the window, and the actions
// of the played-cell, reset and update-message timers.
#include "mainwindow/wMain.h"

#include "degrees/MyContainer.h"
#include "degrees/NoteCell.h"
#include "keyboard/HVContainer.h"
#include "keyboard/KeyBoard.h"
#include "mainwindow/DegreeLists.h"
#include "mainwindow/HeldNote.h"
#include "mainwindow/MainWindowShell.h"
#include "mainwindow/NotePlayerVoice.h"
#include "platform/Texts.h"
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

std::unique_ptr<NoteVoice> wMain::MakeVoice(int instrument)
{
    if (voiceFactory_)
        return voiceFactory_(instrument);
    if (SoundEngine* engine = shell_.soundEngine())
        return std::make_unique<NotePlayerVoice>(*engine, instrument);
    return nullptr;
}

void wMain::PlayIt()
{
    if (diatonicThread_->IsRunning()) {
        StopPlaying();
        return;
    }
    KeyBoard& k = Keyboard();
    soundOn_ = !theHVContainer_->PlayButton()->isChecked();
    const bool descending = shiftHeld_ ? shiftHeld_()
                                        : QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier);
    diatonicThread_->Start(hv::ArpeggioPositions(k.StrToShow(), cbCloseVoicing_->isChecked(), descending));
}

void wMain::StopPlaying()
{
    if (!UpdateControls)
        return;
    diatonicThread_->Stop();
    container1_->TimerNote().stop();
    container1_->ResetRectWhite();
    KeyBoard& k = Keyboard();
    k.SetTimerNoteIsRunning(false);
    k.SetBlinkingNote(hv::kNoBlinkingNote);
    InvalidateKeyboard();
    highlightTimer_->CellToHighlight = -1;
    highlightTimer_->SetMode(0);
}

void wMain::StopEverything()
{
    if (diatonicThread_)
        diatonicThread_->Stop();
    if (threadPlay_)
        threadPlay_->Kill();
    for (QTimer* t : {static_cast<QTimer*>(highlightTimer_), resetHVTimer_, updateMsgTimer_, voicingTimer_}) {
        if (t)
            t->stop();
    }
    if (container1_)
        container1_->TimerNote().stop();
}

std::unique_ptr<NoteVoice> wMain::MakeArpeggioVoice()
{
    return MakeVoice(Keyboard().Instrument());
}

ArpeggioNoteParams wMain::ArpeggioParams() const
{
    const KeyBoard& k = Keyboard();
    return {k.Tonalite(), k.FirstMidiNote(), k.OctaveSelected(), hv::MalletOffset(k.Affichage(), k.DisplayVibAsAPiano())};
}

int wMain::ArpeggioVelocity() const
{
    return Keyboard().Velocity();
}

void wMain::ArpeggioStarted()
{
    QTimer& blink = container1_->TimerNote();
    blink.setInterval(200);
    blink.setSingleShot(false);
    blink.start();
    Keyboard().SetTimerNoteIsRunning(true);
    highlightTimer_->LastHighlightedCell = -1;
    highlightTimer_->CellToHighlight = -1;
    highlightTimer_->SetMode(2);
}

void wMain::ArpeggioNoteMarked(int markerIndex, int cellIndex, int midiNote)
{
    KeyBoard& k = Keyboard();
    k.SetBlinkingNote(markerIndex);
    highlightTimer_->CellToHighlight = cellIndex;
    k.SetNoteToPlay(midiNote);
}

void wMain::ArpeggioNoteReleased()
{
    Keyboard().SetBlinkingNote(hv::kNoBlinkingNote);
}

void wMain::ArpeggioFinished()
{
    QTimer& blink = container1_->TimerNote();
    blink.setSingleShot(true);
    blink.start(200);
    highlightTimer_->CellToHighlight = -1;
    highlightTimer_->SetMode(1);
    resetHVTimer_->start();
}

void wMain::RestartHeldNote()
{
    const KeyBoard& k = Keyboard();
    threadPlay_->Start(k.NoteToPlay(), k.Velocity());
}

void wMain::OnHeldNoteEnded()
{
    resetHVTimer_->start();
}

void wMain::HighlightTimer_Action()
{
    for (int cell : highlightTimer_->CellsToRepaint()) {
        if (NoteCell* c = container1_->RectNote(cell))
            c->update();
    }
}

void wMain::ResetHVTimer_Action()
{
    KeyBoard& k = Keyboard();
    k.SetBlinkingNote(hv::kNoBlinkingNote);
    k.ReleaseMidiKeys();
    InvalidateKeyboard();
}

void wMain::UpdateMsgTimer_Action()
{
    QMessageBox::information(this, windowTitle(), ZQUpdateModule::kLatestVersion());
}

int wMain::RectToInval() const
{
    return highlightTimer_->CellToHighlight;
}
