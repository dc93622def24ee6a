// The update protocol's text rules: the one-line version file, the comparison with the
// application's version, the release-notes name and the name a download is saved under.
#pragma once

#include <QString>

#include <optional>

namespace VersionFile {

// The three "%"-separated fields of the version file.
struct Offer {
    QString version; // dotted digits, such as 1.3.0.0
    QString macPath; // download path below the site root
    QString winPath; // stored only
};

// Line endings anywhere are dropped, the text is trimmed and split at "%". Nothing unless
// there are exactly three fields and the version is dotted digits.
std::optional<Offer> Parse(const QString& text);

// Part by part, a missing part counting as 0: 1.2 equals 1.2.0.0, and 1.3 is newer than 1.2.1.
bool IsNewer(const QString& appVersion, const QString& serverVersion);

// "HVversion" + the version's digits + ".rtf".
QString NotesFileName(const QString& version);

// The last "/" part of a download path, when it is a plain visible file name: letters,
// digits and "._+-" only, at most 128 characters, not "." or "..".
std::optional<QString> SaveName(const QString& downloadPath);

} // namespace VersionFile
