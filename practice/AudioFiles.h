// The playable file types of the favourites player and the filter string that names them all.
// The file dialog is given the types by name and shows them by family under plain names; the
// player admits a file by the extensions of these types.
#pragma once

#include "platform/Texts.h"

#include <QString>
#include <QStringList>

#include <array>

namespace AudioFiles {

HV_TEXT(AudioFiles, kAudioAndMidiFiles, "Audio and MIDI files")
HV_TEXT(AudioFiles, kMidiFiles, "MIDI files")
HV_TEXT(AudioFiles, kMp3Files, "MP3 files")
HV_TEXT(AudioFiles, kWaveFiles, "WAV files")
HV_TEXT(AudioFiles, kAiffFiles, "AIFF files")
HV_TEXT(AudioFiles, kFlacFiles, "FLAC files")
HV_TEXT(AudioFiles, kOggFiles, "Ogg Vorbis and Opus files")
HV_TEXT(AudioFiles, kM4aFiles, "MPEG-4 audio files")
HV_TEXT(AudioFiles, kWindowsMediaFiles, "Windows Media files")
HV_TEXT(AudioFiles, kMpegFiles, "MPEG audio files")
HV_TEXT(AudioFiles, kMp4Files, "MPEG-4 video files")
HV_TEXT(AudioFiles, kQuickTimeFiles, "QuickTime movies")
HV_TEXT(AudioFiles, kAviFiles, "AVI files")
HV_TEXT(AudioFiles, kFlicFiles, "FLIC animations")
HV_TEXT(AudioFiles, kFlashVideoFiles, "Flash video files")
HV_TEXT(AudioFiles, kAllFiles, "All files")

// The families the dialog offers, in its order; types of one family share an entry.
enum class Family {
    Midi,
    Mp3,
    Wave,
    Aiff,
    Flac,
    Ogg,
    M4a,
    WindowsMedia,
    Mpeg,
    Mp4,
    QuickTime,
    Avi,
    Flic,
    FlashVideo
};
inline constexpr int kFamilyCount = 14;

struct FileType {
    const char* Name;
    // Each with its leading ".", separated by ";".
    const char* Extensions;
    const char* MacType;
    const char* MacCreator;
    Family Kind;
};

inline constexpr int kTypeCount = 17;

// The types in the order of the filter string.
const std::array<FileType, kTypeCount>& Types();

// "audio/mp3;video/quicktime;...;flv;audio/ogg;audio/flac;": every type's Name followed by ";".
QString All();

// The plain name of a family ("MIDI files").
QString FamilyName(Family family);

// The file dialog's filters for a filter string such as All(): first "Audio and MIDI files" with
// every named type's extensions, then one entry a family that has a named type, then "All files
// (*)" (a file chosen there that does not play is told so by the player). Extensions that hold no
// sound (subtitles, playlists, animations, video streams) or do not play here (MPEG program
// streams) are offered nowhere and admitted nowhere.
QStringList DialogFilters(const QString& filter);

// True when the file name ends with an extension of one of the types (letter case ignored).
bool IsPlayable(const QString& fileName);
// True for the extensions of the MIDI types ("audio/mid", "audio/midi").
bool IsMidi(const QString& fileName);

} // namespace AudioFiles
