// Texts of the settings file's error messages. The application shell includes this header
// rather than declaring these names again.
#pragma once

#include "platform/Texts.h"

namespace Strings {
HV_TEXT(Strings, kDatabaseError, "Database Error: ")
HV_TEXT(Strings, kDateBaseCreationError, "There was an error when creating the database.")
HV_TEXT(
    Strings, kDamagedFileWayOut,
    "To start afresh with new settings, hold down the Shift key while starting Harmovia and choose Delete.")
// %1 what is there instead: kNamedPipe, kSocket, kDevice or kFolder.
HV_TEXT(Strings, kNotARegularFile,
        "The settings file is %1, not a regular file: no settings are read from it.")
HV_TEXT(Strings, kNamedPipe, "a named pipe (FIFO)")
HV_TEXT(Strings, kSocket, "a socket")
HV_TEXT(Strings, kDevice, "a device")
HV_TEXT(Strings, kFolder, "a folder")
// %1 the settings file's path.
HV_TEXT(Strings, kFolderInTheWay,
        "In the settings file's place there is a folder that holds files:\n%1\n\nHarmovia reads no settings "
        "from it and does not delete it. Move or remove the folder by hand (in a file manager, for example), "
        "then start Harmovia again.")
HV_TEXT(Strings, kFolderNotEmpty, "It is a folder that holds files, which Harmovia does not delete.")
// %1 the file's path, %2 the reason.
HV_TEXT(Strings, kSettingsNotSaved,
        "The settings of this session could not be saved to the settings file\n%1\n\n%2\n\nThe file is "
        "unchanged.")
HV_TEXT(Strings, kSettingsReadOnly,
        "The settings file cannot be written:\n%1\n\n%2\n\nHarmovia opens with the settings it holds, but "
        "changes made in this session will not be saved.")
HV_TEXT(Strings, kSettingsNotUpdated,
        "The settings file could not be brought up to date because it cannot be written:\n%1\n\n%2\n\nThe "
        "file is unchanged.")
} // namespace Strings
