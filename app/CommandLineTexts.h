// Texts of the command line (--help, --version and its error messages), looked up under
// "CommandLineTexts.<name>" with their English defaults.
#pragma once

#include "platform/Texts.h"

namespace CommandLineTexts {

// The numbered places are filled by QString::arg, so a replacement text must keep them. In the
// usage line and the four error texts %1 is the program's file name. kVersions takes the
// application's, Qt's and FluidSynth's version in that order, and its %2 may itself be a filled-in
// kBuiltWith. kVersions carries its own last line end; the error texts get theirs from the caller.
HV_TEXT(CommandLineTexts, kUsage, "Usage: %1 [options]")
HV_TEXT(CommandLineTexts, kDescription,
        "Shows the notes of scales and chords on a keyboard, names their degrees and plays them;\n"
        "lights the keys played on a MIDI keyboard.")
HV_TEXT(CommandLineTexts, kOptions, "Options:")
HV_TEXT(CommandLineTexts, kHelpOption, "Shows these options and exits.")
HV_TEXT(CommandLineTexts, kVersionOption, "Shows the versions of Harmovia, Qt and FluidSynth and exits.")
HV_TEXT(CommandLineTexts, kQtOptions, "Qt's own options (-platform, -display, -style, ...) are accepted too.")
HV_TEXT(CommandLineTexts, kVersions, "Harmovia %1\nQt %2\nFluidSynth %3\n")
HV_TEXT(CommandLineTexts, kBuiltWith, "%1 (built with %2)")
HV_TEXT(CommandLineTexts, kUnknownOption, "%1: unknown option '%2'.")
HV_TEXT(CommandLineTexts, kBadArguments, "%1: %2")
HV_TEXT(CommandLineTexts, kNoFiles, "%1: Harmovia opens no files given on the command line; not opened: %2")
HV_TEXT(CommandLineTexts, kTryHelp, "Try '%1 --help' for the options.")

} // namespace CommandLineTexts
