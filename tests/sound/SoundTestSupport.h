// Offline rendering helpers: the loudness of what the synthesiser plays next, and the notes it holds.
#pragma once

#include "sound/SoundEngine.h"

#include <cctype>
#include <chrono>
#include <cmath>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace hv::test {

// Peak absolute sample over the next milliseconds of output.
inline float RenderPeak(SoundEngine& engine, int ms)
{
    const int frames = int(engine.SampleRate() * ms / 1000.0);
    std::vector<float> buffer(size_t(frames) * 2, 0.0f);
    engine.Render(buffer.data(), frames);
    float peak = 0.0f;
    for (float s : buffer)
        peak = std::max(peak, std::fabs(s));
    return peak;
}

// (channel, key) of every note held now.
inline std::set<std::pair<int, int>> Held(const SoundEngine& engine)
{
    std::set<std::pair<int, int>> held;
    for (const auto& v : engine.HeldVoices())
        held.insert({v.channel, v.key});
    return held;
}

// Polls condition until it holds or the deadline passes, running none of this thread's events:
// what it waits for must come from another thread (the GUI thread is busy).
template <typename Condition>
bool HoldsWithoutEvents(Condition condition, std::chrono::milliseconds deadline = std::chrono::seconds(10))
{
    const auto end = std::chrono::steady_clock::now() + deadline;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// A table case's name as GoogleTest accepts it: letters and digits, anything else as "_".
template <typename ParamInfo>
std::string CaseName(const ParamInfo& info)
{
    std::string name = info.param.name;
    for (char& ch : name)
        ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
    return name;
}

} // namespace hv::test
