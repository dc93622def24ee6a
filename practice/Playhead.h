// Decoded samples played on from a position as a stream asks for them, on the stream's thread: a
// pause fades out over a few milliseconds and holds the position where the sound stopped, and a
// play fades in from there, so neither end cuts the wave mid-cycle and nothing is skipped or heard
// twice. A loop goes on from the last frame to the first with no gap.
#pragma once

#include <atomic>
#include <cstddef>
#include <vector>

class Playhead {
public:
    explicit Playhead(int fadeFrames) : fadeStep_(1.0f / float(fadeFrames)) { }

    // Interleaved stereo; changed only while nothing renders.
    std::vector<float>& Samples() { return samples_; }
    size_t Frames() const { return samples_.size() / 2; }

    // Fills frames of interleaved stereo from the position on. True once after each Fade(false):
    // from the end of these frames on it is silent.
    bool Render(float* interleaved, int frames);

    // Towards sounding or silent, from the gain it has now; the position holds once silent.
    void Fade(bool sounding)
    {
        if (!sounding)
            silenceTold_.store(false);
        sounding_.store(sounding);
    }
    // Silent now, then leadFrames more of silence, then fading in: for a stream that has yet to
    // start, whose first frames a sound server may not pass on whole.
    void FadeInFromSilence(int leadFrames = 0)
    {
        gain_.store(0.0f);
        lead_.store(leadFrames);
        sounding_.store(true);
    }

    // The next frame to play; set only while nothing renders.
    size_t Position() const { return position_.load(); }
    void SetPosition(size_t frame) { position_.store(frame); }
    // Past the last frame, and not looping.
    bool AtEnd() const { return !loop_.load() && position_.load() >= Frames(); }

    void SetLoop(bool loop) { loop_.store(loop); }
    bool Loop() const { return loop_.load(); }
    // 0 to 1.
    void SetVolume(float volume) { volume_.store(volume); }

private:
    std::vector<float> samples_;
    const float fadeStep_;
    // Shared between the stream's thread and the one that controls it.
    std::atomic<size_t> position_{0};
    std::atomic<float> volume_{1.0f};
    std::atomic<float> gain_{0.0f};
    // Silent frames still to come before the fade-in.
    std::atomic<int> lead_{0};
    std::atomic<bool> sounding_{true};
    std::atomic<bool> silenceTold_{true};
    std::atomic<bool> loop_{false};
};
