// The metronome rendered offline through the real synthesiser: the run is fed as the window's
// timer feeds it (every 20 ms of audio) and the clicks' onsets are found in the rendered audio.
// A click's sound takes a while to rise above the detection level; that rise is measured on a
// click started directly at frame 0 and taken off, so what remains is the timing error alone.
#pragma once

#include "practice/Metronome.h"
#include "practice/SequencedClickVoice.h"
#include "settings/Prefs.h"
#include "sound/DrumKitMidi.h"
#include "sound/SoundEngine.h"
#include "theory/Numbers.h"

#include <algorithm>
#include <cmath>
#include <vector>

struct RenderedClicks {
    double sampleRate = 44100.0;
    // Per click: the frame of its deadline and the frame its sound starts (the onset found in
    // the audio less the sound's own rise).
    std::vector<double> deadlineFrames;
    std::vector<double> startFrames;
};

// Frames where the signal rises above a tenth of its peak, at least refractory frames apart.
inline std::vector<long> FindOnsets(const std::vector<float>& mono, long refractory)
{
    float peak = 0;
    for (float s : mono)
        peak = std::max(peak, std::abs(s));
    std::vector<long> onsets;
    for (long i = 0; i < static_cast<long>(mono.size()); ++i) {
        if (std::abs(mono[static_cast<size_t>(i)]) < peak / 10)
            continue;
        if (onsets.empty() || i - onsets.back() >= refractory)
            onsets.push_back(i);
    }
    return onsets;
}

// Renders frames of the engine's output, summed to one channel, onto mono.
inline void RenderMono(SoundEngine& engine, int frames, std::vector<float>& mono)
{
    std::vector<float> stereo(static_cast<size_t>(frames) * 2);
    engine.Render(stereo.data(), frames);
    for (int i = 0; i < frames; ++i)
        mono.push_back(stereo[static_cast<size_t>(2 * i)] + stereo[static_cast<size_t>(2 * i + 1)]);
}

// Frames from a click's start to its detected onset.
inline long ClickRise(bool useDrumKit, bool firstBeat)
{
    SoundEngine engine(SoundEngine::Output::Offline);
    Prefs prefs;
    prefs.Pref_UseDrumKit = useDrumKit;
    DrumKitMidi drumKit(engine, prefs);
    drumKit.Init();
    drumKit.PlayNote(firstBeat, 100, 0);
    std::vector<float> mono;
    RenderMono(engine, hv::Int(engine.SampleRate() / 4), mono);
    const std::vector<long> onsets = FindOnsets(mono, static_cast<long>(mono.size()));
    return onsets.empty() ? 0 : onsets.front();
}

// A time in which the GUI thread is frozen: its timer does not fire.
struct GuiStall {
    double fromMs = 0;
    double lengthMs = 0;
    bool Covers(double ms) const { return ms >= fromMs && ms < fromMs + lengthMs; }
};

// Renders ms milliseconds of the engine's output onto mono, feeding the metronome as its timer
// would, except while the GUI thread stalls.
inline void RenderFed(SoundEngine& engine, Metronome& metronome, double ms, std::vector<float>& mono,
                      GuiStall stall = {})
{
    const int feedFrames = hv::Int(engine.SampleRate() * Metronome::kFeedEveryMs / 1000);
    for (double done = 0; done < ms; done += Metronome::kFeedEveryMs) {
        if (!stall.Covers(done))
            metronome.Feed();
        RenderMono(engine, feedFrames, mono);
    }
}

// Plays clicks clicks at tempo (4/4, first beat accented, velocity 100), the GUI thread
// stalling as asked; empty without a soundfont.
inline RenderedClicks RenderMetronome(int tempo, int clicks, bool useDrumKit = false, GuiStall stall = {})
{
    RenderedClicks out;
    SoundEngine engine(SoundEngine::Output::Offline);
    if (!engine.IsAudible())
        return out;
    Prefs prefs;
    prefs.Pref_UseDrumKit = useDrumKit;
    DrumKitMidi drumKit(engine, prefs);
    drumKit.Init();
    SequencedClickVoice voice(engine, drumKit);
    Metronome metronome(voice, [] { return Metronome::BeatSettings{}; });
    out.sampleRate = engine.SampleRate();

    std::vector<float> mono;
    metronome.Start(tempo);
    const double startMs = metronome.StartMs();
    RenderFed(engine, metronome, metronome::BeatDeadlineMs(clicks, tempo) + 200, mono, stall);
    metronome.Stop();

    const double periodFrames = metronome::BeatDeadlineMs(1, tempo) * out.sampleRate / 1000;
    const std::vector<long> onsets = FindOnsets(mono, hv::Int(periodFrames * 3 / 4));
    const long riseFirst = ClickRise(useDrumKit, true);
    const long riseOther = ClickRise(useDrumKit, false);
    for (int n = 1; n <= clicks; ++n)
        out.deadlineFrames.push_back((startMs + metronome::BeatDeadlineMs(n, tempo)) * out.sampleRate / 1000);
    for (size_t i = 0; i < onsets.size(); ++i)
        out.startFrames.push_back(double(onsets[i] - (i % 4 == 0 ? riseFirst : riseOther)));
    return out;
}

// Frames after a click's start where its sound rises again (by more than 6 dB over the
// quietest it had decayed to), above -40 dB of the click's peak: a click heard twice. The
// level is that of the signal's slope in 10 ms windows, so that the slow swing of a drum's
// low tone does not count as a rise.
inline std::vector<long> SecondOnsets(const std::vector<float>& mono, long from, long to, double sampleRate)
{
    const long window = hv::Int(sampleRate / 100);
    to = std::min(to, static_cast<long>(mono.size()));
    std::vector<double> level;
    for (long start = std::max(from, 1L); start + window <= to; start += window) {
        double sum = 0;
        for (long i = start; i < start + window; ++i) {
            const double slope = mono[static_cast<size_t>(i)] - mono[static_cast<size_t>(i - 1)];
            sum += slope * slope;
        }
        level.push_back(std::sqrt(sum / window));
    }
    std::vector<long> rises;
    if (level.empty())
        return rises;
    const size_t top = static_cast<size_t>(std::max_element(level.begin(), level.end()) - level.begin());
    const double floor = level[top] / 100;
    double quietest = level[top];
    for (size_t w = top + 1; w < level.size(); ++w) {
        if (level[w] > 2 * quietest && level[w] > floor) {
            rises.push_back(from + static_cast<long>(w) * window);
            quietest = level[w];
        }
        quietest = std::min(quietest, level[w]);
    }
    return rises;
}
