#include "sound/EffectsRest.h"

#include <cmath>
#include <fluidsynth.h>

namespace {

void SwitchEffects(fluid_synth_t* synth, bool on)
{
    fluid_synth_reverb_on(synth, -1, on ? 1 : 0);
    fluid_synth_chorus_on(synth, -1, on ? 1 : 0);
}

bool Silent(const float* samples, int frames)
{
    for (int i = 0; i < frames; ++i) {
        if (std::fabs(samples[i]) >= EffectsRest::kSilentLevel)
            return false;
    }
    return true;
}

} // namespace

void EffectsRest::AwakeUntil(unsigned int tick)
{
    unsigned int until = awakeUntil_.load(std::memory_order_relaxed);
    while (until < tick && !awakeUntil_.compare_exchange_weak(until, tick, std::memory_order_relaxed)) { }
}

// The voice count is asked under the synthesiser's lock, which a note played on the GUI thread
// holds for a moment and the machine can hold for milliseconds by running that thread late: it is
// asked only where nothing else tells, at rest and in silence, never while notes sound.
void EffectsRest::BeforeRender(fluid_synth_t* synth, fluid_sequencer_t* sequencer)
{
    const bool eventToCome
        = sequencer && fluid_sequencer_get_tick(sequencer) <= awakeUntil_.load(std::memory_order_relaxed);
    // Awake, AfterRender counts the silence whatever the voices do before it.
    if (!eventToCome && (!Resting() || fluid_synth_get_active_voice_count(synth) == 0))
        return;
    quietFrames_ = 0;
    Wake(synth);
}

void EffectsRest::AfterRender(fluid_synth_t* synth, const float* left, const float* right, int frames)
{
    if (Resting())
        return;
    if (!Silent(left, frames) || !Silent(right, frames) || fluid_synth_get_active_voice_count(synth) > 0) {
        quietFrames_ = 0;
        return;
    }
    quietFrames_ += frames;
    if (quietFrames_ < quietFramesNeeded_.load(std::memory_order_relaxed))
        return;
    SwitchEffects(synth, false);
    resting_.store(true, std::memory_order_relaxed);
}

void EffectsRest::Wake(fluid_synth_t* synth)
{
    if (resting_.exchange(false, std::memory_order_relaxed))
        SwitchEffects(synth, true);
}
