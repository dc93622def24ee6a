// Texts of the settings file's error messages. The application shell includes this header
// rather than declaring these names again.
#pragma once

#include "platform/Texts.h"

namespace Strings {
HV_TEXT(Strings, kDatabaseError, "Database Error: ")
HV_TEXT(Strings, kDateBaseCreationError, "There was an error when creating the database.")
HV_TEXT(Strings, kDamagedFileWayOut,
        "To start afresh with new settings, hold down the Shift key while starting Harmovia and choose Delete.")
} // namespace Strings
