#include "mainwindow/NotePlayerVoice.h"

#include "sound/MyNotePlayer.h"
#include "sound/SoundEngine.h"

#include <algorithm>

NotePlayerVoice::NotePlayerVoice(SoundEngine& engine, int instrument)
    : NotePlayerVoice(engine, std::make_unique<MyNotePlayer>(engine))
{
    player_->SetInstrument(instrument);
}

NotePlayerVoice::NotePlayerVoice(SoundEngine& engine, std::unique_ptr<MyNotePlayer> player)
    : engine_(engine), player_(std::move(player)), sequencer_(engine)
{
    // A synthesiser without an output renders nothing: its clock would stand still.
    onAudioClock_ = sequencer_.IsReady() && engine_.IsAudible();
    wall_.start();
}

double NotePlayerVoice::NowMs() const
{
    return onAudioClock_ ? sequencer_.NowMs() : wall_.nsecsElapsed() / 1e6;
}

double NotePlayerVoice::AlignedMs(double atMs) const
{
    return onAudioClock_ ? sequencer_.AlignedMs(atMs) : atMs;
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
    // Without a rendering synthesiser nothing is heard either way: the player keeps its
    // bookkeeping.
    if (!onAudioClock_) {
        player_->PlayNote(note, velocity);
        return;
    }
    const int channel = player_->PlayingChannel();
    if (velocity > 0) {
        sequencer_.NoteOnAt(channel, note, velocity, atMs);
        if (std::find(started_.begin(), started_.end(), std::pair(channel, note)) == started_.end())
            started_.emplace_back(channel, note);
    } else {
        sequencer_.NoteOffAt(channel, note, atMs);
    }
}

void NotePlayerVoice::CancelPending()
{
    sequencer_.CancelPending();
    // Their queued ends were just taken back (or have sounded): a second note-off is harmless.
    for (const auto& [channel, note] : started_)
        engine_.NoteOff(channel, note);
    started_.clear();
}
