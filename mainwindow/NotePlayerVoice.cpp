#include "mainwindow/NotePlayerVoice.h"

#include "sound/MyNotePlayer.h"
#include "sound/SoundEngine.h"

NotePlayerVoice::NotePlayerVoice(SoundEngine& engine, int instrument)
    : NotePlayerVoice(engine, std::make_unique<MyNotePlayer>(engine))
{
    player_->SetInstrument(instrument);
}

NotePlayerVoice::NotePlayerVoice(SoundEngine& engine, std::unique_ptr<MyNotePlayer> player)
    : engine_(engine), player_(std::move(player)), sequencer_(engine)
{
}

double NotePlayerVoice::NowMs() const
{
    return sequencer_.NowMs();
}

double NotePlayerVoice::AlignedMs(double atMs) const
{
    return sequencer_.IsReady() ? sequencer_.AlignedMs(atMs) : atMs;
}

NotePlayerVoice::~NotePlayerVoice()
{
    CancelPending();
    // Closing switches off a note that still sounds and gives the channel back.
    player_->Close();
}

void NotePlayerVoice::PlayNote(int note, int velocity)
{
    player_->PlayNote(note, velocity);
}

void NotePlayerVoice::PlayNoteAt(int note, int velocity, double atMs)
{
    // Without a synthesiser (or while its soundfont loads) nothing is heard either way: the
    // player keeps its bookkeeping.
    if (!sequencer_.IsReady()) {
        player_->PlayNote(note, velocity);
        return;
    }
    const int channel = player_->PlayingChannel();
    if (velocity > 0) {
        sequencer_.NoteOnAt(channel, note, velocity, atMs);
        queuedNote_ = note;
        queuedChannel_ = channel;
    } else {
        sequencer_.NoteOffAt(channel, note, atMs);
    }
}

void NotePlayerVoice::CancelPending()
{
    sequencer_.CancelPending();
    // Its queued end was just taken back (or has sounded): a second note-off is harmless.
    if (queuedNote_ >= 0)
        engine_.NoteOff(queuedChannel_, queuedNote_);
    queuedNote_ = -1;
}
