// Messages of the favourites player beyond its captions (those are in Strings). Each is
// looked up under "PlayerStrings.<name>"; the file's name follows the texts that end in ": ".
#pragma once

#include "platform/Texts.h"

namespace PlayerStrings {

HV_TEXT(PlayerStrings, kNotPlayable, "This file is not of a playable type: ")
HV_TEXT(PlayerStrings, kCannotOpen, "This file cannot be opened: ")
HV_TEXT(PlayerStrings, kFavoriteGone, "This favorite is no longer in the Favorites folder: ")
HV_TEXT(
    PlayerStrings, kNoAudioOutput,
    "No audio output was found: audio files cannot be heard. MIDI files still play through the synthesizer.")
HV_TEXT(PlayerStrings, kFolderNotShown, "No file manager could be opened. The Favorites folder is at: ")
HV_TEXT(PlayerStrings, kNoSynthesizer, "MIDI files cannot be played: the synthesizer is not available.")

} // namespace PlayerStrings
