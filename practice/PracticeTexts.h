// Texts of the practice window's own labels and popup rows, looked up under "WTools.<name>".
#pragma once

#include "platform/Texts.h"

namespace WToolsTexts {

HV_TEXT(WTools, kBPM, "BPM")
// The tap pad's tempo line starts with this; blanks after it line the digits up.
HV_TEXT(WTools, kBPMLine, "BPM : ")
HV_TEXT(WTools, kFourFour, "4/4")
HV_TEXT(WTools, kThreeFour, "3/4")
HV_TEXT(WTools, kTwoFour, "2/4")

} // namespace WToolsTexts
