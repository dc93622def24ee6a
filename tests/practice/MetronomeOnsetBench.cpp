// How far 1,000 metronome clicks, rendered offline through the synthesiser's sequencer, start
// from their deadlines (goal: under 0.1 ms; a GUI timer is off by several ms). The synthesiser
// starts notes only at the edges of its 64-frame blocks, which bounds the error at half a
// block; grid_us reports that bound.
#include "OfflineClicks.h"

#include <benchmark/benchmark.h>

namespace {

void BM_MetronomeOnsetError(benchmark::State& state)
{
    double worstUs = 0, sumUs = 0, sampleRate = 44100;
    int clicks = 0;
    for (auto _ : state) {
        const RenderedClicks r = RenderMetronome(240, 1000);
        if (r.deadlineFrames.empty() || r.startFrames.size() != r.deadlineFrames.size()) {
            state.SkipWithError("no soundfont, or clicks missing in the audio");
            return;
        }
        sampleRate = r.sampleRate;
        for (size_t i = 0; i < r.startFrames.size(); ++i) {
            const double errUs = std::abs(r.startFrames[i] - r.deadlineFrames[i]) * 1e6 / r.sampleRate;
            worstUs = std::max(worstUs, errUs);
            sumUs += errUs;
            ++clicks;
        }
    }
    state.counters["clicks"] = clicks;
    state.counters["mean_error_us"] = clicks ? sumUs / clicks : 0;
    state.counters["worst_error_us"] = worstUs;
    state.counters["goal_us"] = 100;
    state.counters["grid_us"] = 64 * 1e6 / sampleRate / 2;
}
BENCHMARK(BM_MetronomeOnsetError)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
