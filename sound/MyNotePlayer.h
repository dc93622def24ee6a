// The note player of the main window's playback threads: it remembers the note it started
// last, so that closing or destroying it never leaves that note sounding.
#pragma once

#include "sound/NotePlayer.h"

class MyNotePlayer : public NotePlayer {
    Q_OBJECT
public:
    explicit MyNotePlayer(SoundEngine& engine, QObject* parent = nullptr);
    ~MyNotePlayer() override;

    // Note number of the last PlayNote call, whatever its velocity.
    int CurrentNote = 0;
    // True while the last PlayNote call had a non-zero velocity.
    bool IsPlaying = false;

    void PlayNote(int note, int velocity) override;

protected:
    void Event_Close() override;
};
