// Texts of the sound engine shown to the user when the application has to run silent.
#pragma once

#include "platform/Texts.h"

namespace SoundStrings {
HV_TEXT(SoundStrings, kNoAudioDevice, "No audio output could be opened. Harmovia runs without sound.")
HV_TEXT(SoundStrings, kNoSoundFont, "No General MIDI soundfont was found. Harmovia runs without sound.")
} // namespace SoundStrings
