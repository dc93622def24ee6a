// The General MIDI soundfont: where it is, and the gain that brings it to the engine's level.
#pragma once

#include <QString>

struct _fluid_synth_t;

namespace hv {

// Debian's default alternative, then known file names; empty when none is there.
QString FindSoundFont();
// Sets synth's gain so that middle C on the piano at velocity 100 peaks at referencePeakDbfs:
// soundfonts differ by 5 dB and more. Renders offline on synth (the caller's thread), which is
// left reset, its effects on.
void MatchSoundFontLevel(_fluid_synth_t* synth, int soundFontId, double sampleRate, double referencePeakDbfs);

} // namespace hv
