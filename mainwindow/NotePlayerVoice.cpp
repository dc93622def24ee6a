#include "mainwindow/NotePlayerVoice.h"

#include "sound/MyNotePlayer.h"

NotePlayerVoice::NotePlayerVoice(SoundEngine& engine, int instrument)
    : player_(std::make_unique<MyNotePlayer>(engine))
{
    player_->SetInstrument(instrument);
}

NotePlayerVoice::NotePlayerVoice(std::unique_ptr<MyNotePlayer> player) : player_(std::move(player)) {}

NotePlayerVoice::~NotePlayerVoice()
{
    // Closing switches off a note that still sounds and gives the channel back.
    player_->Close();
}

void NotePlayerVoice::PlayNote(int note, int velocity)
{
    player_->PlayNote(note, velocity);
}
