#include "mainwindow/NotePlayerVoice.h"

#include "sound/MyNotePlayer.h"

NotePlayerVoice::NotePlayerVoice(SoundEngine& engine, int instrument)
    : m_player(std::make_unique<MyNotePlayer>(engine))
{
    m_player->SetInstrument(instrument);
}

NotePlayerVoice::NotePlayerVoice(std::unique_ptr<MyNotePlayer> player) : m_player(std::move(player)) {}

NotePlayerVoice::~NotePlayerVoice()
{
    // Closing switches off a note that still sounds and gives the channel back.
    m_player->Close();
}

void NotePlayerVoice::PlayNote(int note, int velocity)
{
    m_player->PlayNote(note, velocity);
}
