// Texts of the sound engine shown to the user when the application has to run silent.
#pragma once

#include "platform/Texts.h"

namespace SoundStrings {
HV_TEXT(SoundStrings, kNoAudioDevice, "No audio output could be opened. Harmovia runs without sound.")
HV_TEXT(SoundStrings, kNoSoundFont, "No General MIDI soundfont was found. Harmovia runs without sound.")
HV_TEXT(SoundStrings, kNoPlaybackPort,
        "Harmovia's sound output could not be connected to any playback port of the JACK server. Harmovia "
        "runs without sound.")
HV_TEXT(SoundStrings, kSoundServerGone, "The sound server has stopped. Sound comes back when it runs again.")
HV_TEXT(SoundStrings, kServerGone,
        "The JACK audio and MIDI server has stopped. Sound and MIDI input come back when it runs again.")
} // namespace SoundStrings
