// Texts of the settings file's error messages. The application shell includes this header
// rather than declaring these two names again.
#pragma once

#include "platform/Texts.h"

namespace Strings {
HV_TEXT(Strings, kDatabaseError, "Database Error: ")
HV_TEXT(Strings, kDateBaseCreationError, "There was an error when creating the database.")
} // namespace Strings
