// The metronome voice of the application played through the synthesiser's sequencer, so
// that each click starts on its own audio block whatever the GUI thread is doing.
#pragma once

#include "practice/ClickVoice.h"
#include "sound/NoteSequencer.h"

class DrumKitMidi;
class SoundEngine;

class SequencedClickVoice : public ClickVoice {
public:
    // Both must outlive the voice. wallMs stands for real time where the engine is rendered by
    // its owner (offline); by default it is the system's steady clock.
    SequencedClickVoice(SoundEngine& engine, DrumKitMidi& drumKit, std::function<double()> wallMs = {});

    double NowMs() const override { return sequencer_.NowMs(); }
    double WallMs() const override { return wallMs_ ? wallMs_() : ClickVoice::WallMs(); }
    ClickSound Sound() override;
    void Click(const ClickSound& sound, bool firstBeat, int velocity, double atMs) override;
    void CancelPending() override { sequencer_.CancelPending(); }
    void SetCallBack(std::function<void()> handler) override;
    bool CallBackAt(double atMs) override { return sequencer_.TimerAt(atMs); }

private:
    NoteSequencer sequencer_;
    DrumKitMidi& drumKit_;
    std::function<double()> wallMs_;
};
