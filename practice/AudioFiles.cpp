#include "practice/AudioFiles.h"

#include <QFileInfo>

namespace AudioFiles {

namespace {

// Extensions the table's media types carry that the player does not take: subtitles (.ass),
// Windows Media playlists and FLIC animations hold no sound; of the MPEG types only MPEG audio
// (.mp2, .mpa, .m1a) plays. MPEG program and video streams (.mpg, .m1v and the like) need a
// demuxer that Debian ships only in gstreamer1.0-plugins-bad, and with that installed the decoder
// tried its video sinks on an .mpg file and crashed.
bool NotTaken(const QString& bare)
{
    static const QStringList kNotTaken{QStringLiteral("ass"), QStringLiteral("asx"),  QStringLiteral("wvx"),
                                       QStringLiteral("wmx"), QStringLiteral("wax"),  QStringLiteral("flc"),
                                       QStringLiteral("fli"), QStringLiteral("cel"),  QStringLiteral("m1v"),
                                       QStringLiteral("mpv"), QStringLiteral("m75"),  QStringLiteral("m15"),
                                       QStringLiteral("mpe"), QStringLiteral("mpeg"), QStringLiteral("mpg"),
                                       QStringLiteral("m1s"), QStringLiteral("mpm")};
    return kNotTaken.contains(bare);
}

// Every extension of the types that admits takes, without the leading dot, lower case, each once;
// those the player does not take are left out.
template <typename Admits>
QStringList ExtensionsWhere(Admits admits)
{
    QStringList out;
    for (const FileType& type : Types()) {
        if (!admits(type))
            continue;
        for (const QString& ext : QString::fromLatin1(type.Extensions).split(u';', Qt::SkipEmptyParts)) {
            const QString bare = ext.mid(1).toLower();
            if (!out.contains(bare) && !NotTaken(bare))
                out << bare;
        }
    }
    return out;
}

// "MIDI files (*.mid *.midi)".
QString FilterEntry(const QString& name, const QStringList& extensions)
{
    QStringList patterns;
    for (const QString& ext : extensions)
        patterns << QStringLiteral("*.") + ext;
    return name + QStringLiteral(" (") + patterns.join(u' ') + u')';
}

template <typename Admits>
bool HasExtensionWhere(const QString& fileName, Admits admits)
{
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    return !suffix.isEmpty() && ExtensionsWhere(admits).contains(suffix);
}

} // namespace

const std::array<FileType, kTypeCount>& Types()
{
    static constexpr std::array<FileType, kTypeCount> kTypes{{
        {"audio/mp3", ".mp3;.swa", "Mp3 ", "TVOD", Family::Mp3},
        {"video/quicktime", ".moov;.mov;.qt;.mqv", "MooV", "TVOD", Family::QuickTime},
        {"video/mpeg", ".mpe;.mpeg;.mpg;.m1s;.m1v;.m1a;.m75;.m15;.mp2;.mpm;.mpv;.mpa", "MPEG", "TVOD",
         Family::Mpeg},
        {"video/flc", ".flc;.fli;.cel", "FLI ", "TVOD", Family::Flic},
        {"video/mp4", ".mp4", "mpg4", "TVOD", Family::Mp4},
        {"audio/aiff", ".aiff;.aif;.aifc;.cdda", "AIFF", "TVOD", Family::Aiff},
        {"audio/mid", ".mid;.midi;.kar;.smf", "Midi", "TVOD", Family::Midi},
        {"audio/midi", ".mid;.midi;.kar;.smf", "Midi", "TVOD", Family::Midi},
        {"audio/m4a", ".m4a", "M4A ", "hook", Family::M4a},
        {"audio/x-wav", ".wav;.bwf", ".WAV", "TVOD", Family::Wave},
        {"audio/x-ms-wma", ".wmv;.wma;.wm;.asf;.ass;.wvx;.wmx;.wax;.asx", "ASF_", "TVOD",
         Family::WindowsMedia},
        {"video/avi", ".avi;.vfw;.avi", "VfW ", "TVOD", Family::Avi},
        {"video/x-mpeg", ".mpeg;.mpg;.m1s;.m1v;.m1a;.m75;.m15;.mp2;.mpm;.mpv;.mpa", "MPEG", "TVOD",
         Family::Mpeg},
        {"video/x-ms-asf", ".wmv;.wma;.wm;.asf;.ass;.wvx;.wmx;.wax;.asx", "ASF_", "TVOD",
         Family::WindowsMedia},
        {"flv", ".flv", "Video Flash", "", Family::FlashVideo},
        // What the Linux media back ends play beyond the older types; no Mac codes stand for them.
        {"audio/ogg", ".ogg;.oga;.opus", "", "", Family::Ogg},
        {"audio/flac", ".flac", "", "", Family::Flac},
    }};
    return kTypes;
}

QString All()
{
    // A constant, as the dialogs know it; not built from the table.
    return QStringLiteral("audio/mp3;video/quicktime;video/mpeg;video/flc;video/mp4;audio/aiff;audio/mid;"
                          "audio/midi;audio/m4a;audio/x-wav;audio/x-ms-wma;video/avi;video/x-mpeg;"
                          "video/x-ms-asf;flv;audio/ogg;audio/flac;");
}

QString FamilyName(Family family)
{
    switch (family) {
    case Family::Midi:
        return kMidiFiles();
    case Family::Mp3:
        return kMp3Files();
    case Family::Wave:
        return kWaveFiles();
    case Family::Aiff:
        return kAiffFiles();
    case Family::Flac:
        return kFlacFiles();
    case Family::Ogg:
        return kOggFiles();
    case Family::M4a:
        return kM4aFiles();
    case Family::WindowsMedia:
        return kWindowsMediaFiles();
    case Family::Mpeg:
        return kMpegFiles();
    case Family::Mp4:
        return kMp4Files();
    case Family::QuickTime:
        return kQuickTimeFiles();
    case Family::Avi:
        return kAviFiles();
    case Family::Flic:
        return kFlicFiles();
    case Family::FlashVideo:
        return kFlashVideoFiles();
    }
    return {};
}

QStringList DialogFilters(const QString& filter)
{
    const QStringList names = filter.split(u';', Qt::SkipEmptyParts);
    QStringList every;
    QStringList families;
    for (int f = 0; f < kFamilyCount; ++f) {
        const auto family = static_cast<Family>(f);
        const QStringList extensions = ExtensionsWhere([&](const FileType& type) {
            return type.Kind == family && names.contains(QLatin1String(type.Name));
        });
        if (extensions.isEmpty())
            continue;
        families << FilterEntry(FamilyName(family), extensions);
        for (const QString& ext : extensions) {
            if (!every.contains(ext))
                every << ext;
        }
    }
    return QStringList{FilterEntry(kAudioAndMidiFiles(), every)} + families
        + QStringList{kAllFiles() + QStringLiteral(" (*)")};
}

bool IsPlayable(const QString& fileName)
{
    const QStringList names = All().split(u';', Qt::SkipEmptyParts);
    return HasExtensionWhere(fileName,
                             [&](const FileType& type) { return names.contains(QLatin1String(type.Name)); });
}

bool IsMidi(const QString& fileName)
{
    return HasExtensionWhere(fileName, [](const FileType& type) { return type.Kind == Family::Midi; });
}

} // namespace AudioFiles
