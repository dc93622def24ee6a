// The synthesiser rendered for an output's thread: JACK's cycle through RenderInto, the sound
// server stream's thread through RenderInterleaved, and the silent clock while the output is down
// (RenderAside).
//
// Real-time path. What the render calls may touch: FluidSynth's render and effects switch on the
// synthesiser, the sequencer's clock through an atomic, the effects' rest (EffectsRest) and the
// members below. What they may not: a lock shared with the GUI thread (the one lock here is the
// silent clock's, which the JACK side only tries: a period that finds it taken is silence; the
// synthesiser's own lock, which FluidSynth's calls from the GUI thread take, is met only where the
// voice count is asked, at rest or in silence, and in switching the effects), an allocation,
// memory not touched beforehand, a system call.
#pragma once

#include "sound/EffectsRest.h"

#include <atomic>
#include <mutex>

struct _fluid_synth_t;
struct _fluid_sequencer_t;

class SynthRender {
public:
    // Quieter than this (about -80 dBFS) a rendered block is silence: a reverb's tail still sounds.
    static constexpr float kSilenceLevel = 1e-4f;

    // The owner's (or the loader's) thread, before any output renders: the synthesiser to render
    // and its rate.
    void SetSynth(_fluid_synth_t* synth, double sampleRate);
    // The sequencer once it is made, whose queued events keep the effects awake.
    void SetSequencer(_fluid_sequencer_t* sequencer)
    {
        sequencer_.store(sequencer, std::memory_order_release);
    }
    // Any thread: neither is the stream said quiet nor do the effects rest before the sequencer's
    // clock has passed tick.
    void KeepAwakeUntil(unsigned int tick);
    // A caller's Render of frames at once (offline).
    void RenderedAtOnce(int frames) { renderedAtOnce_.store(frames, std::memory_order_relaxed); }
    // Frames of JACK's last cycle or of the last Render call.
    int LastFramesAtOnce() const { return renderedAtOnce_.load(std::memory_order_relaxed); }

    // JACK's cycle (JackCycle::RenderFunction); render is this object.
    static void RenderInto(void* render, float* left, float* right, int frames);
    // The sound server stream's thread (ServerOutput::Render): also says whether anything sounds
    // or is still to (the stream is corked after a spell of none).
    static bool RenderInterleaved(void* render, float* interleaved, int frames);
    // The silent clock's thread: frames rendered into samples (interleaved stereo) and dropped.
    void RenderAside(float* samples, int frames);

private:
    _fluid_synth_t* synth_ = nullptr;
    // The sequencer for the rendering thread, and the tick up to which something is queued on it.
    std::atomic<_fluid_sequencer_t*> sequencer_{nullptr};
    std::atomic<unsigned int> awakeUntilTick_{0};
    // Held by whichever of the silent clock and JACK's callback renders the synthesiser.
    std::mutex renderMutex_;
    // Frames of JACK's last cycle or of the last Render call, written on the rendering thread.
    std::atomic<int> renderedAtOnce_{0};
    // The reverb and chorus at rest while JACK's cycles render silence (sequencer_ tells the JACK
    // thread whether an event waits).
    EffectsRest effectsRest_;
};
