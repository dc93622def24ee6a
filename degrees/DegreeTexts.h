// Texts of the colour picker, the printed page and its failure, looked up under
// "GuitarModule.<name>".
#pragma once

#include "platform/HVStrings.h"
#include "platform/Strings.h"
#include "platform/Texts.h"

namespace DegreeTexts {
HV_TEXT(GuitarModule, kSelectColor, "Select a color ")
HV_TEXT(GuitarModule, kScalesHeader, "Scales :")
HV_TEXT(GuitarModule, kChordHeader, "Chord :")
HV_TEXT(GuitarModule, kPrintFailed,
        "The page could not be printed. Check the printer or the output file and try again.")
} // namespace DegreeTexts
