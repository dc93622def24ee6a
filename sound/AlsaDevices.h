// Whether this machine has ALSA devices at all. Opening a missing device makes alsa-lib and
// RtMidi print to the terminal before we can catch the failure, so we look first.
#pragma once

namespace hv {

// A sound card's playback device (/dev/snd/pcmC*p).
bool AlsaPlaybackPresent();

// The ALSA sequencer (/dev/snd/seq), which MIDI input through ALSA needs.
bool AlsaSequencerPresent();

} // namespace hv
