#include "sound/SynthRender.h"

#include <algorithm>
#include <fluidsynth.h>

void SynthRender::SetSynth(fluid_synth_t* synth, double sampleRate)
{
    effectsRest_.SetSampleRate(sampleRate);
    synth_ = synth;
}

void SynthRender::KeepAwakeUntil(unsigned int tick)
{
    unsigned int until = awakeUntilTick_.load();
    while (until < tick && !awakeUntilTick_.compare_exchange_weak(until, tick)) { }
    effectsRest_.AwakeUntil(tick);
}

void SynthRender::RenderInto(void* render, float* left, float* right, int frames)
{
    auto* self = static_cast<SynthRender*>(render);
    // JACK's real-time thread never waits: while the silent clock still renders (the server has
    // just come back), this cycle plays silence.
    std::unique_lock lock(self->renderMutex_, std::try_to_lock);
    if (!lock.owns_lock()) {
        std::fill(left, left + frames, 0.0f);
        std::fill(right, right + frames, 0.0f);
        return;
    }
    self->renderedAtOnce_.store(frames, std::memory_order_relaxed);
    fluid_synth_t* synth = self->synth_;
    self->effectsRest_.BeforeRender(synth, self->sequencer_.load(std::memory_order_acquire));
    fluid_synth_write_float(synth, frames, left, 0, 1, right, 0, 1);
    self->effectsRest_.AfterRender(synth, left, right, frames);
}

bool SynthRender::RenderInterleaved(void* render, float* interleaved, int frames)
{
    auto* self = static_cast<SynthRender*>(render);
    // Rested under JACK, which has gone since: the sound server's output has them all the time.
    self->effectsRest_.Wake(self->synth_);
    fluid_synth_write_float(self->synth_, frames, interleaved, 0, 2, interleaved, 1, 2);
    // Sounding: the voice count, asked under the synthesiser's lock that a note played on the GUI
    // thread holds, is asked only when the samples cannot tell.
    const auto [low, high] = std::minmax_element(interleaved, interleaved + 2 * frames);
    if (frames > 0 && std::max(-*low, *high) > kSilenceLevel)
        return true;
    // Something queued on the sequencer is still to sound (or to be handled: a metronome's
    // next feed).
    if (fluid_sequencer_t* sequencer = self->sequencer_.load();
        sequencer && fluid_sequencer_get_tick(sequencer) <= self->awakeUntilTick_.load())
        return true;
    return fluid_synth_get_active_voice_count(self->synth_) > 0;
}

void SynthRender::RenderAside(float* samples, int frames)
{
    const std::lock_guard lock(renderMutex_);
    fluid_synth_write_float(synth_, frames, samples, 0, 2, samples, 1, 2);
}
