// General texts of the application: menus, window titles, captions, help tags and messages.
// Each is looked up under "Strings.<name>" with its English default, exactly as written here.
#pragma once

#include "platform/Texts.h"

namespace Strings {

// Window titles
HV_TEXT(Strings, PracticeWindowTitle, "Practice")
HV_TEXT(Strings, CircleWindowTitle, "Circle")
HV_TEXT(Strings, kPrefWindowTitle, "Pr\u00e9f\u00e9rences...")
HV_TEXT(Strings, kVersion, "Version")
HV_TEXT(Strings, kInstanceNotAnswering,
        "Harmovia is already running (process %1) but does not answer, so this launch ends.\n\n"
        "If it shows no window or does not react, end it (for example: kill %1, or kill -9 %1 if it "
        "stays) and start Harmovia again.")
HV_TEXT(Strings, kInstanceNotAnsweringNoPid,
        "Harmovia is already running but does not answer, so this launch ends.\n\n"
        "If it shows no window or does not react, end its process and start Harmovia again.")

// Menu bar
HV_TEXT(Strings, MFile, "File")
HV_TEXT(Strings, MNew, "New")
HV_TEXT(Strings, MClose, "Close")
HV_TEXT(Strings, MPrint, "Print")
HV_TEXT(Strings, MEdit, "Edit")
HV_TEXT(Strings, MCancel, "Cancel")
HV_TEXT(Strings, MCut, "Cut")
HV_TEXT(Strings, MCopy, "Copy")
HV_TEXT(Strings, MPaste, "Paste")
HV_TEXT(Strings, MClear, "Clear")
HV_TEXT(Strings, MSelectAll, "Select All")
HV_TEXT(Strings, MPref, "Preferences")
HV_TEXT(Strings, MTools, "Tools")
HV_TEXT(Strings, MPractice, "Practice")
HV_TEXT(Strings, MCircle, "Circle")
HV_TEXT(Strings, MHelp, "Help")
HV_TEXT(Strings, MCheckForUpdate, "Check for update...")

// Main window, degree panel, keyboard panel, key-signature table
HV_TEXT(Strings, kChooseTonality, "Choose Tonality")
HV_TEXT(Strings, kChooseScale, "Choose scale to display")
HV_TEXT(Strings, kChooseChord, "Choose chord to display")
HV_TEXT(Strings, PScales, "Scales")
HV_TEXT(Strings, PChords, "Chords")
HV_TEXT(Strings, PCustom, "Custom")
HV_TEXT(Strings, RelativeDiatonicText, "Relative diatonic scales")
HV_TEXT(Strings, SuggestedChord, "Found in")
HV_TEXT(Strings, kDegreHelp, "Click to choose a color !")
HV_TEXT(Strings, kCustumCB, "Choose note to show")
HV_TEXT(Strings, RelativeTextContainer, "Relative chord / scale")
HV_TEXT(Strings, kPrint, "Print...")
HV_TEXT(Strings, kPlayIt, "Play It !\rHold the shift key to play descending")
HV_TEXT(Strings, NoteText, "Display Note")
HV_TEXT(Strings, DegreText, "Display Degree")
HV_TEXT(Strings, OrderText, "Display Order")
HV_TEXT(Strings, kVolume, "Adjust volume")
HV_TEXT(Strings, kTonality, "Tonality")
HV_TEXT(Strings, kRelative, "Relative")
HV_TEXT(Strings, kNb, "Nb")

// Practice and circle-of-fifths windows
HV_TEXT(Strings, kMetronome, "Metronome")
HV_TEXT(Strings, kStart, "Start")
HV_TEXT(Strings, kStop, "Stop")
HV_TEXT(Strings, kTimeSignature, "Time Signature : ")
HV_TEXT(Strings, kFirstBeat, "First beat")
HV_TEXT(Strings, kPlayer, " Player ")
HV_TEXT(Strings, kPlay, "Play")
HV_TEXT(Strings, kPause, "Pause")
HV_TEXT(Strings, kFavoriteMenuEmpty, "You need to select a file or to choose one in the Favorites menu")
HV_TEXT(Strings, bSelectAFile, "Select a file :")
HV_TEXT(Strings, kSelectAPlayableFile, "Select a playable file")
HV_TEXT(Strings, kLoop, "Loop")
HV_TEXT(Strings, kOpenFavoriteFolder, "Open Favorites Folder")
HV_TEXT(Strings, CBFollowTonality, "Follow Tonality")
HV_TEXT(Strings, kFifths, "Fifths")
HV_TEXT(Strings, kFourths, "Fourths")

// Preferences window and its toolbar
HV_TEXT(Strings, TBGeneral, "General")
HV_TEXT(Strings, TBUpdate, "Update")
HV_TEXT(Strings, GBInterface, "Interface")
HV_TEXT(Strings, BDefault, "Revert to defaults")
HV_TEXT(Strings, CBWithWindowBackgroundColor, "With Window Background color")
HV_TEXT(Strings, CBWithListAlternateColor, "With List alternate color")
HV_TEXT(Strings, CBCheckForUpdateAutomatically, "Check for update automatically")
HV_TEXT(Strings, BCheckForUpdateNow, "Check for update now !")
HV_TEXT(Strings, SLastCheck, "Last check : ")
HV_TEXT(Strings, kMetroSound, "Sounds")
HV_TEXT(Strings, kMetroOtherBeat, "Other Beats")
HV_TEXT(Strings, kDefault, "Default")
HV_TEXT(Strings, kUseDrumKit, "Use Midi Drum Kit")
HV_TEXT(Strings, kPlayNote, "Play Note")
HV_TEXT(Strings, kUseQT, "Use QuickTIme if present")

// Keyboard display settings page
HV_TEXT(Strings, GBNote, "Note")
HV_TEXT(Strings, sFont, "Font")
HV_TEXT(Strings, SFontSize, "Font size")
HV_TEXT(Strings, SSelectionColor, "Selection Color")
HV_TEXT(Strings, SRectangle, "Rectangle")
HV_TEXT(Strings, SRectangleBackground, "Rectangle Background")
HV_TEXT(Strings, kPreview, "Preview")
HV_TEXT(Strings, kBemol, "Flat")
HV_TEXT(Strings, kDiese, "Sharp")
HV_TEXT(Strings, kUseUnicodeFont, "Use Unicode Font to get sharps and flats")

// Update window and messages
HV_TEXT(Strings, MesANewVersionIsAvailable, "A new version is available. Would you like to download it now ?")
HV_TEXT(Strings, BDownload, "Download")
HV_TEXT(Strings, BLater, "Later...")
HV_TEXT(Strings, MesDownloading, "Downloading")
HV_TEXT(Strings, MesDownloadCompleted, "The new version has beeen downloaded on desktop !")
HV_TEXT(Strings, kOverRidePref, "Do you really want to delete your preference file ?")
HV_TEXT(Strings, kDelete, "Delete")
// kDatabaseError and kDateBaseCreationError live with the settings file (settings/DatabaseTexts.h).

} // namespace Strings
