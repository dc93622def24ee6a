// Texts of the colour picker and the printed page that belong to GuitarModule.
#pragma once

#include "platform/HVStrings.h"
#include "platform/Strings.h"
#include "platform/Texts.h"

namespace GuitarModule {
HV_TEXT(GuitarModule, kSelectColor, "Select a color ")
HV_TEXT(GuitarModule, kScalesHeader, "Scales :")
HV_TEXT(GuitarModule, kChordHeader, "Chord :")
HV_TEXT(GuitarModule, kPrintFailed,
    "The page could not be printed. Check the printer or the output file and try again.")
} // namespace GuitarModule
