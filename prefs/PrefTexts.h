// Captions of the preferences dialog that the shared text modules do not hold.
#pragma once

#include "platform/Texts.h"

namespace PrefTexts {
HV_TEXT(WPref, kOK, "OK")
HV_TEXT(NeckContainer, kWoodShape, "Wood shape")
HV_TEXT(NeckContainer, kColor, "Color")
HV_TEXT(NeckContainer, kMidi, "Midi")
} // namespace PrefTexts
