// A playback voice on the application's synthesiser: one MyNotePlayer, which switches its
// note off when it is destroyed.
#pragma once

#include "mainwindow/NoteVoice.h"

#include <memory>

class MyNotePlayer;
class SoundEngine;

class NotePlayerVoice : public NoteVoice {
public:
    NotePlayerVoice(SoundEngine& engine, int instrument);
    explicit NotePlayerVoice(std::unique_ptr<MyNotePlayer> player);
    ~NotePlayerVoice() override;

    void PlayNote(int note, int velocity) override;
    MyNotePlayer& Player() { return *player_; }

private:
    std::unique_ptr<MyNotePlayer> player_;
};
