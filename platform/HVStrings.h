// Texts that name the product or describe its keyboard display, looked up under
// "HVStrings.<name>" with their English defaults.
#pragma once

#include "platform/Texts.h"

// The maker's home page; a build setting (HV_HOMEPAGE_URL) so that one value serves every use.
#ifndef HV_HOMEPAGE_URL
#error "HV_HOMEPAGE_URL comes from the build (platform/CMakeLists.txt)"
#endif

namespace HVStrings {

HV_TEXT(HVStrings, kMainWindowTitle, "Harmovia")
HV_TEXT(HVStrings, sAppName, "Harmovia")
HV_TEXT(HVStrings, kFavoriteFolderName, "Harmovia Favorites")
HV_TEXT(HVStrings, kHelpURL, HV_HOMEPAGE_URL "/Harmovia/HVManual/HVManual.html")
HV_TEXT(HVStrings, MHelpZQ, "Harmovia Help")
HV_TEXT(HVStrings, kHelpNoBrowser, "No web browser could be opened. Harmovia's help is at:")
HV_TEXT(HVStrings, kNoBrowser, "No web browser could be opened. The address is:")
HV_TEXT(HVStrings, MAbout, "About Harmovia")

// Main window, degree panel and keyboard panel
HV_TEXT(HVStrings, kCloseVoicing, "Close voicing")
HV_TEXT(HVStrings, kRotate, "Rotate")
HV_TEXT(HVStrings, kRectDegreHelp, "Click to show the note on the keyboard !")
HV_TEXT(HVStrings, kNbOctave, "Number of octaves")
HV_TEXT(HVStrings, kDownOneOctave, "Down one octave")
HV_TEXT(HVStrings, kUpOneOctave, "Up one octave")
HV_TEXT(HVStrings, kPiano, "Piano")
HV_TEXT(HVStrings, kMalletPercussion, "Mallet percussion")

// Preferences: keyboard display page
HV_TEXT(HVStrings, kKeyboard, " Keyboard ")
HV_TEXT(HVStrings, kRoundRect, "Round Rectangle")
HV_TEXT(HVStrings, kShowNotes, "Show Notes")
HV_TEXT(HVStrings, kShowKeyNumber, "Show Key number")
HV_TEXT(HVStrings, kPianoSettings, "Piano settings")
HV_TEXT(HVStrings, kVibraphoneSettings, "Mallet percussion settings")
HV_TEXT(HVStrings, kFirstNote, "First note")
HV_TEXT(HVStrings, kDefaultDisplay, "Default display")
HV_TEXT(HVStrings, kAsAPiano, "As a piano")
HV_TEXT(HVStrings, kAsAVibraphone, "As a Mallet percussion")
HV_TEXT(HVStrings, kKeyBackGround, "Keys background")

} // namespace HVStrings
