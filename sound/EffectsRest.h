// The synthesiser's reverb and chorus rest while nothing sounds: rendering silence through them
// was most of what the JACK cycle cost at rest. The synthesiser is still rendered every cycle
// (its clock, and the sequencer's with it, advance with the samples rendered), only the effects
// are switched off once no voice sounds, no sequencer event is due and their tail has died away
// below hearing; they are switched on again before the cycle that renders the next voice. The
// sequencer cannot be asked what it holds, so whoever queues an event says until when the
// effects must stay awake (AwakeUntil). Rendered on one output's thread at a time.
#pragma once

#include <atomic>

struct _fluid_synth_t;
struct _fluid_sequencer_t;

class EffectsRest {
public:
    // The effects rest after this long of silence at the output's rate.
    static constexpr double kQuietSeconds = 0.5;
    // Below this every sample counts as silent (-120 dB of full scale).
    static constexpr float kSilentLevel = 1e-6f;

    explicit EffectsRest(double sampleRate = 44100.0) { SetSampleRate(sampleRate); }
    void SetSampleRate(double sampleRate) { quietFramesNeeded_.store(int(sampleRate * kQuietSeconds)); }

    // An event queued on the sequencer for tick: it may start a voice inside the render that
    // reaches it, so the effects are awake from now until then. Any thread.
    void AwakeUntil(unsigned int tick);
    // Before a cycle's render: the effects are woken when a voice sounds or a queued event is
    // still to come on the sequencer's clock.
    void BeforeRender(_fluid_synth_t* synth, _fluid_sequencer_t* sequencer);
    // After it: counts the silent frames and rests the effects once the silence has lasted.
    void AfterRender(_fluid_synth_t* synth, const float* left, const float* right, int frames);
    // Switches the effects on if they rest (another output renders the synthesiser now).
    void Wake(_fluid_synth_t* synth);

    bool Resting() const { return resting_.load(std::memory_order_relaxed); }

private:
    std::atomic<bool> resting_{false};
    std::atomic<unsigned int> awakeUntil_{0};
    int quietFrames_ = 0;
    std::atomic<int> quietFramesNeeded_{0};
};
