// Notes handed to the synthesiser ahead of time, each for an absolute moment on the audio
// clock, so that it starts on its own audio block however busy the GUI thread is. Each
// sequencer is one client of the engine's FluidSynth sequencer: cancelling removes only the
// notes it queued itself. A sequencer must go before the engine it was made on.
#pragma once

class SoundEngine;
struct _fluid_sequencer_t;

class NoteSequencer {
public:
    explicit NoteSequencer(SoundEngine& engine);
    ~NoteSequencer();

    NoteSequencer(const NoteSequencer&) = delete;
    NoteSequencer& operator=(const NoteSequencer&) = delete;

    // False when the engine has no synthesiser: nothing is queued and the clock stands still.
    bool IsReady() const { return sequencer_ != nullptr; }

    // The audio clock in milliseconds: how much audio the synthesiser has rendered.
    double NowMs() const;

    // Queues a note start (velocity 1..127) or end on a channel for the moment atMs of the
    // audio clock; a moment already past sounds at once. The synthesiser starts notes only at
    // the edges of its 64-frame blocks: the note sounds from the edge nearest atMs.
    void NoteOnAt(int channel, int key, int velocity, double atMs);
    void NoteOffAt(int channel, int key, double atMs);

    // Removes every note this sequencer queued that has not sounded yet.
    void CancelPending();

private:
    void Send(int channel, int key, int velocity, bool on, double atMs);
    // The sequencer tick at which a note must be handed over to sound from the moment atMs.
    unsigned int DispatchTick(double atMs) const;

    _fluid_sequencer_t* sequencer_ = nullptr;
    double sampleRate_ = 44100.0;
    short synth_ = -1;
    short client_ = -1;
};
