// Notes handed to the synthesiser ahead of time, each for an absolute moment on the audio
// clock, so that it starts on its own audio block however busy the GUI thread is. The synth
// starts notes only on the first sample of one of its 64-frame blocks: a moment on a block
// start (AlignedMs) sounds on exactly that sample, any other on the nearest block start. Each
// sequencer is one client of the engine's FluidSynth sequencer: cancelling removes only the
// notes it queued itself. While the engine has no sequencer yet (its soundfont still loads) the
// sequencer attaches to it at the first use once it has one. A sequencer must go before the
// engine it was made on.
#pragma once

#include <cstdint>
#include <functional>

class SoundEngine;
struct _fluid_event_t;
struct _fluid_sequencer_t;

class NoteSequencer {
public:
    explicit NoteSequencer(SoundEngine& engine);
    ~NoteSequencer();

    NoteSequencer(const NoteSequencer&) = delete;
    NoteSequencer& operator=(const NoteSequencer&) = delete;

    // False while the engine has no synthesiser: nothing is queued and the clock stands still.
    bool IsReady() const { return Attached(); }

    // The audio clock in milliseconds: how much audio the synthesiser has rendered, and the time
    // the sound server's stream stood corked (SoundEngine::ClockOffsetFrames).
    double NowMs() const;

    // Frames of one synth block, the grid notes start on.
    static constexpr int kBlockFrames = 64;
    // The first block start at or after atMs and at least the output's period and two blocks
    // past NowMs: a note queued for it now starts on that very sample (at sample rates up to
    // 64 kHz, where a block lasts longer than the clock's millisecond).
    double AlignedMs(double atMs) const;

    // Queues a note start (velocity 1..127) or end on a channel for the moment atMs of the
    // audio clock; a moment already past sounds at once. The synthesiser starts notes only at
    // the edges of its 64-frame blocks: the note sounds from the edge nearest atMs.
    void NoteOnAt(int channel, int key, int velocity, double atMs);
    void NoteOffAt(int channel, int key, double atMs);

    // Removes every note this sequencer queued that has not sounded yet, and a pending call of
    // the timer handler; once it returns the handler is not running and will not run.
    void CancelPending();

    // Runs handler(tag) at the moment atMs of the audio clock, on the synthesiser's thread (the
    // audio callback, or the caller of Render), however busy the GUI thread is. The handler
    // may queue notes and its own next calls. Calls due at one tick of the clock (TickOf) run
    // in no set order. One handler a sequencer; false when none can be queued (no synthesiser
    // yet).
    using TimerHandler = std::function<void(std::uintptr_t tag)>;
    void SetTimerHandler(TimerHandler handler) { timerHandler_ = std::move(handler); }
    bool TimerAt(double atMs, std::uintptr_t tag = 0);
    // The clock's tick a call for the moment atMs is due at.
    unsigned int TickOf(double atMs) const;

private:
    static void HandleEvent(unsigned int time, _fluid_event_t* event, _fluid_sequencer_t* sequencer,
                            void* self);
    // Registers with the engine's sequencer when it has one and this one is not yet registered.
    bool Attached() const;
    void Send(int channel, int key, int velocity, bool on, double atMs);
    // The clock's offset from the sequencer's own count, in milliseconds.
    double OffsetMs() const;
    // The tick of a moment on the sequencer's own count (the clock less its offset).
    unsigned int SequencerTick(double sequencerMs) const;
    // The sequencer tick at which a note must be handed over to sound from the moment atMs.
    unsigned int DispatchTick(double atMs) const;

    SoundEngine& engine_;
    mutable _fluid_sequencer_t* sequencer_ = nullptr;
    mutable short synth_ = -1;
    mutable short client_ = -1;
    mutable double sampleRate_ = 44100.0;
    TimerHandler timerHandler_;
};
