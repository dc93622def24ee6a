// Moving the settings between the settings file and the settings object: once at launch
// (after the migrations) and once at quit.
#pragma once

#include "settings/DB.h"

class FirstMidiNoteManager;

// Formerly GuitarModule::Pref_BDToApp and Pref_AppToBD.
namespace PrefsStore {

// Reads row 1 of Prefs, by column position, then the Interface row, and has the first-key
// manager derive the starting octaves. Values outside their tables (degree colours other
// than 13, instrument, velocity, octave count, first keys, layout, wood and beat sounds)
// take their factory values. When either table cannot be read nothing changes and the result
// is Fatal (DB::DamagedFile): the file is damaged and the launch must not go on with it.
DbResult Load(SettingsDatabase& db, Prefs& prefs, const FirstMidiNoteManager& manager);

// Writes the 34 stored settings into Prefs row 1 and the Interface row in one transaction:
// either both rows are written or the file is left as it was and the result is Failed.
DbResult Save(SettingsDatabase& db, const Prefs& prefs);

} // namespace PrefsStore
