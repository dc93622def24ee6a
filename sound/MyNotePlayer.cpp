#include "sound/MyNotePlayer.h"

MyNotePlayer::MyNotePlayer(SoundEngine& engine, QObject* parent) : NotePlayer(engine, parent) { }

MyNotePlayer::~MyNotePlayer()
{
    if (IsPlaying)
        PlayNote(CurrentNote, 0);
}

void MyNotePlayer::PlayNote(int note, int velocity)
{
    // Bookkeeping first, so that a close arriving during the call still sees this note.
    CurrentNote = note;
    IsPlaying = velocity != 0;
    NotePlayer::PlayNote(note, velocity);
}

void MyNotePlayer::Event_Close()
{
    if (IsPlaying)
        PlayNote(CurrentNote, 0);
}
