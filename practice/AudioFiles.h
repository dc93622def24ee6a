// The fifteen playable file types of the favourites player and the filter string that names
// them all. The file dialog is given the types by name; the player admits a file by the
// extensions of these types.
#pragma once

#include "platform/Texts.h"

#include <QString>
#include <QStringList>

#include <array>

namespace AudioFiles {

HV_TEXT(AudioFiles, kPlayableFiles, "Playable files")

struct FileType {
    const char* Name;
    // Each with its leading ".", separated by ";".
    const char* Extensions;
    const char* MacType;
    const char* MacCreator;
};

inline constexpr int kTypeCount = 15;

// The types in the order of the filter string.
const std::array<FileType, kTypeCount>& Types();

// "audio/mp3;video/quicktime;...;flv;": every type's Name followed by ";".
QString All();

// The file dialog's filter for a filter string such as All(): first one entry that admits
// every named type's extensions, then one entry for each type.
QStringList DialogFilters(const QString& filter);

// True when the file name ends with an extension of one of the types (letter case ignored).
bool IsPlayable(const QString& fileName);
// True for the extensions of the MIDI types ("audio/mid", "audio/midi").
bool IsMidi(const QString& fileName);

} // namespace AudioFiles
