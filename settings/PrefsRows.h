// Writing the settings object into Prefs row 1 and the Interface row, shared by creation
// and the save at quit. The caller owns the transaction.
#pragma once

#include "settings/DB.h"

namespace hv {

enum class PrefsColumns { First23, All };

bool WritePrefsRow(SettingsDatabase& db, const Prefs& prefs, PrefsColumns columns);
bool WriteInterfaceRow(SettingsDatabase& db, const Prefs& prefs);

} // namespace hv
