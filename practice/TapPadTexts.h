// Texts of the tap-tempo pad, looked up under "BeatDetector.<name>".
// Formerly BeatDetector.
#pragma once

#include "platform/Texts.h"

namespace TapPadTexts {

HV_TEXT(BeatDetector, kBPMDetector, "Bpm detector")
HV_TEXT(BeatDetector, kTitle1, "Tap me for a while")
HV_TEXT(BeatDetector, kTitle2, "to find the tempo")
HV_TEXT(BeatDetector, kUse, "Use")
HV_TEXT(BeatDetector, kReset, "Reset")

} // namespace TapPadTexts
