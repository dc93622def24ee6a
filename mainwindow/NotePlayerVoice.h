// A playback voice on the application's synthesiser: one MyNotePlayer for notes played at
// once, and the synthesiser's sequencer on the player's channel for notes queued ahead.
// Destroying the voice takes back what is queued and switches off what still sounds.
#pragma once

#include "mainwindow/NoteVoice.h"
#include "sound/NoteSequencer.h"

#include <memory>

class MyNotePlayer;
class SoundEngine;

class NotePlayerVoice : public NoteVoice {
public:
    NotePlayerVoice(SoundEngine& engine, int instrument);
    // player must play on engine.
    NotePlayerVoice(SoundEngine& engine, std::unique_ptr<MyNotePlayer> player);
    ~NotePlayerVoice() override;

    void PlayNote(int note, int velocity) override;
    double NowMs() const override;
    double AlignedMs(double atMs) const override;
    void PlayNoteAt(int note, int velocity, double atMs) override;
    void CancelPending() override;
    MyNotePlayer& Player() { return *player_; }

private:
    SoundEngine& engine_;
    std::unique_ptr<MyNotePlayer> player_;
    // Attaches to the engine's sequencer once it has one (none while the soundfont loads).
    NoteSequencer sequencer_;
    // The last note queued to start and its channel, switched off when the run is cut short.
    int queuedNote_ = -1;
    int queuedChannel_ = -1;
};
