// Symbolic links stand in for the desktop's file aliases: the favourites folder keeps one link
// to each chosen file. A link is written only where nothing stands yet, so an alias never
// replaces a file or another alias of the same name.
#pragma once

#include <QString>

namespace hv {

struct LinkResult {
    // The system's error number (errno) of a failed write, 0 when the link was written.
    int errorNumber = 0;
    // The system's text for that error, empty when the link was written.
    QString errorText;
    bool ok() const { return errorNumber == 0; }
};

// Writes at linkPath a symbolic link to target, made absolute so that the link stays valid
// wherever it is read from. An entry already at linkPath (even a dangling link) is left as it
// is and reported as EEXIST.
LinkResult WriteSymbolicLink(const QString& target, const QString& linkPath);

} // namespace hv
