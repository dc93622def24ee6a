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
#include "widgets/UpdateTimer.h"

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
    m_voiceFactory = std::move(factory);
}

void wMain::SetShiftQuery(std::function<bool()> query)
{
    m_shiftHeld = std::move(query);
}

void wMain::SetMouseButtonQuery(std::function<bool()> query)
{
    m_mouseDown = std::move(query);
}

std::unique_ptr<NoteVoice> wMain::MakeVoice(int instrument)
{
    if (m_voiceFactory)
        return m_voiceFactory(instrument);
    if (SoundEngine* engine = m_shell.soundEngine())
        return std::make_unique<NotePlayerVoice>(*engine, instrument);
    return nullptr;
}

void wMain::PlayIt()
{
    if (m_diatonicThread->IsRunning()) {
        StopPlaying();
        return;
    }
    KeyBoard& k = Keyboard();
    k.Sound_On = !m_theHVContainer->PlayButton()->isChecked();
    const bool descending = m_shiftHeld ? m_shiftHeld()
                                        : QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier);
    m_diatonicThread->Start(hv::ArpeggioPositions(k.StrToShow, m_cbCloseVoicing->isChecked(), descending));
}

void wMain::StopPlaying()
{
    if (!UpdateControls)
        return;
    m_diatonicThread->Stop();
    m_container1->TimerNote().stop();
    m_container1->ResetRectWhite();
    KeyBoard& k = Keyboard();
    k.TimerNoteIsRunning = false;
    k.NoteToInval = -1000;
    InvalidateKeyboard();
    m_theUpdateTimer->RectToInval = -1;
    m_theUpdateTimer->SetMode(0);
}

void wMain::StopEverything()
{
    if (m_diatonicThread)
        m_diatonicThread->Stop();
    if (m_threadPlay)
        m_threadPlay->Kill();
    for (QTimer* t : {static_cast<QTimer*>(m_theUpdateTimer), m_resetHVTimer, m_updateMsgTimer, m_voicingTimer}) {
        if (t)
            t->stop();
    }
    if (m_container1)
        m_container1->TimerNote().stop();
}

std::unique_ptr<NoteVoice> wMain::MakeArpeggioVoice()
{
    return MakeVoice(Keyboard().Instrument);
}

ArpeggioNoteParams wMain::ArpeggioParams() const
{
    const KeyBoard& k = Keyboard();
    return {k.Tonalite, k.FirstMidiNote, k.OctaveSelected, hv::MalletOffset(k.Affichage, k.DisplayVibAsAPiano)};
}

int wMain::ArpeggioVelocity() const
{
    return Keyboard().Velocity;
}

void wMain::ArpeggioStarted()
{
    QTimer& blink = m_container1->TimerNote();
    blink.setInterval(200);
    blink.setSingleShot(false);
    blink.start();
    Keyboard().TimerNoteIsRunning = true;
    m_theUpdateTimer->PreviousInvalRect = -1;
    m_theUpdateTimer->RectToInval = -1;
    m_theUpdateTimer->SetMode(2);
}

void wMain::ArpeggioNoteMarked(int markerIndex, int cellIndex, int midiNote)
{
    KeyBoard& k = Keyboard();
    k.NoteToInval = markerIndex;
    m_theUpdateTimer->RectToInval = cellIndex;
    k.NoteToPlay = midiNote;
}

void wMain::ArpeggioNoteReleased()
{
    Keyboard().NoteToInval = -1000;
}

void wMain::ArpeggioFinished()
{
    QTimer& blink = m_container1->TimerNote();
    blink.setSingleShot(true);
    blink.start(200);
    m_theUpdateTimer->RectToInval = -1;
    m_theUpdateTimer->SetMode(1);
    m_resetHVTimer->start();
}

void wMain::RestartHeldNote()
{
    const KeyBoard& k = Keyboard();
    m_threadPlay->Start(k.NoteToPlay, k.Velocity);
}

void wMain::OnHeldNoteEnded()
{
    Keyboard().KeySelected = -1;
    m_resetHVTimer->start();
}

void wMain::TheUpdateTimer_Action()
{
    for (int cell : m_theUpdateTimer->CellsToRepaint()) {
        if (NoteCell* c = m_container1->RectNote(cell))
            c->update();
    }
}

void wMain::ResetHVTimer_Action()
{
    KeyBoard& k = Keyboard();
    k.NoteToInval = -1000;
    k.MidiKeyPressed.clear();
    InvalidateKeyboard();
}

void wMain::UpdateMsgTimer_Action()
{
    QMessageBox::information(this, windowTitle(), ZQUpdateModule::kLatestVersion());
}

int wMain::RectToInval() const
{
    return m_theUpdateTimer->RectToInval;
}
