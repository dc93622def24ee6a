/*
 * Looks through a fixed list of paths for a General MIDI soundfont, and sets a FluidSynth synth's
 * gain by playing one note of a font and measuring its peak. The two functions share no state: the
 * caller loads the file found and passes its id in. The measurement takes over the whole synth and
 * ends with a system reset, so channel set-up done before it is lost.
 */
#include "sound/SynthSoundFont.h"

#include "theory/Numbers.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <fluidsynth.h>
#include <vector>

namespace hv {

QString FindSoundFont()
{
    static const char* const kCandidates[] = {
        "/usr/share/sounds/sf2/default-GM.sf2",        "/usr/share/sounds/sf3/default-GM.sf3",
        "/usr/share/sounds/sf2/FluidR3_GM.sf2",        "/usr/share/sounds/sf2/TimGM6mb.sf2",
        "/usr/share/soundfonts/default.sf2",           "/usr/share/soundfonts/FluidR3_GM.sf2",
        "/usr/share/sounds/sf3/MuseScore_General.sf3",
    };
    for (const char* path : kCandidates) {
        const QFileInfo info(QString::fromUtf8(path));
        if (info.isFile() && info.isReadable())
            return info.absoluteFilePath();
    }
    return {};
}

void MatchSoundFontLevel(fluid_synth_t* synth, int soundFontId, double sampleRate, double referencePeakDbfs)
{
    // Measured offline before any output plays it, dry: with the effects off nothing of the
    // note stays in their delay lines once its voice is killed.
    constexpr int kNote = 60;
    constexpr int kVelocity = 100;
    constexpr double kSeconds = 0.3;
    constexpr int kBlock = 256;
    // Rendered at gain 1, the peak is the font's own level, and the target amplitude divided by it
    // is directly the gain wanted.
    fluid_synth_set_gain(synth, 1.0f);
    fluid_synth_reverb_on(synth, -1, 0);
    fluid_synth_chorus_on(synth, -1, 0);
    fluid_synth_program_select(synth, 0, soundFontId, 0, 0);
    fluid_synth_noteon(synth, 0, kNote, kVelocity);
    std::vector<float> block(size_t(kBlock) * 2);
    float peak = 0.0f;
    for (int done = 0; done < hv::Int(sampleRate * kSeconds); done += kBlock) {
        // Both channels go into one interleaved buffer, left at even indexes and right at odd.
        fluid_synth_write_float(synth, kBlock, block.data(), 0, 2, block.data(), 1, 2);
        for (float sample : block)
            peak = std::max(peak, std::fabs(sample));
    }
    fluid_synth_all_sounds_off(synth, -1);
    fluid_synth_write_float(synth, kBlock, block.data(), 0, 2, block.data(), 1, 2);
    fluid_synth_system_reset(synth);
    fluid_synth_reverb_on(synth, -1, 1);
    fluid_synth_chorus_on(synth, -1, 1);
    // A soundfont whose piano is silent keeps FluidSynth's own gain.
    constexpr float kDefaultGain = 0.2f;
    float gain = kDefaultGain;
    // A reference of -20 dBFS is an amplitude of 0.1, so a measured peak of 0.5 gives a gain of
    // 0.2.
    if (peak > 1e-6f)
        gain = std::clamp(float(std::pow(10.0, referencePeakDbfs / 20.0) / peak), 0.05f, 10.0f);
    fluid_synth_set_gain(synth, gain);
}

} // namespace hv
