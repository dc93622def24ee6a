// A playback voice on the application's synthesiser: one MyNotePlayer for notes played at
// once, and the synthesiser's sequencer on the player's channel for notes queued ahead.
// Destroying the voice takes back what is queued and switches off what still sounds.
#pragma once

#include "mainwindow/NoteVoice.h"
#include "sound/NoteSequencer.h"

#include <QElapsedTimer>

#include <memory>
#include <utility>
#include <vector>

class MyNotePlayer;
class SoundEngine;

class NotePlayerVoice : public NoteVoice {
public:
    NotePlayerVoice(SoundEngine& engine, int instrument);
    // player must play on engine.
    NotePlayerVoice(SoundEngine& engine, std::unique_ptr<MyNotePlayer> player);
    ~NotePlayerVoice() override;

    void PlayNote(int note, int velocity) override;
    // The synthesiser's rendered audio; the wall clock when nothing renders (no synthesiser yet,
    // or no output), where queued notes sound at once.
    double NowMs() const override;
    double AlignedMs(double atMs) const override;
    void PlayNoteAt(int note, int velocity, double atMs) override;
    // Takes back what is queued and switches off every note queued to start: the one that
    // sounds may have lost its queued end with the rest.
    void CancelPending() override;
    MyNotePlayer& Player() { return *player_; }

private:
    SoundEngine& engine_;
    std::unique_ptr<MyNotePlayer> player_;
    // Attaches to the engine's sequencer once it has one (none while the soundfont loads).
    NoteSequencer sequencer_;
    // Chosen once, so that one run never mixes two clocks.
    bool onAudioClock_ = false;
    QElapsedTimer wall_;
    // (channel, note) of every note queued to start since the last cancel. Kept whatever the
    // clock says: a clock read on this thread can pass a note's end a moment before the audio
    // thread hands it to the synthesiser, and a cancel in that moment would take the end back.
    // A voice lives for one run, so the list stays short.
    std::vector<std::pair<int, int>> started_;
};
