/*
 * Fills one block at a time: the shared controls are read once before the loop, and gain, lead and
 * position are stored after it, so a new volume is heard from the next block.
 */
#include "practice/Playhead.h"

#include <algorithm>

bool Playhead::Render(float* interleaved, int frames)
{
    const size_t total = Frames();
    const float volume = volume_.load();
    const bool sounding = sounding_.load();
    const bool loop = loop_.load();
    float gain = gain_.load();
    int lead = lead_.load();
    size_t position = position_.load();
    for (int f = 0; f < frames; ++f) {
        if (lead > 0 && sounding) {
            --lead;
            interleaved[2 * f] = interleaved[2 * f + 1] = 0.0f;
            continue;
        }
        // With 100 fade frames the gain moves by 0.01 a frame, so a full fade takes 100 frames.
        gain = sounding ? std::min(1.0f, gain + fadeStep_) : std::max(0.0f, gain - fadeStep_);
        if (position >= total && loop)
            position = 0;
        // Faded out (the position holds), or past the end.
        if (gain <= 0.0f || position >= total) {
            interleaved[2 * f] = interleaved[2 * f + 1] = 0.0f;
            continue;
        }
        interleaved[2 * f] = samples_[2 * position] * volume * gain;
        interleaved[2 * f + 1] = samples_[2 * position + 1] * volume * gain;
        ++position;
    }
    gain_.store(gain);
    lead_.store(lead);
    position_.store(position);
    // The exchange runs only when the gain is down to 0, so the flag is not spent mid-fade.
    return !sounding && gain <= 0.0f && !silenceTold_.exchange(true);
}
