// The application's version as it is written everywhere (--version, the About window, the
// printout's product line, the update check).
#pragma once

#include <QString>

namespace hv {

// "major.minor", or "major.minor.fix" when the fix number is not 0.
QString VersionText(int major, int minor, int fix);
// This build's version.
QString AppVersion();

} // namespace hv
