#include "practice/AudioFiles.h"

#include <QFileInfo>

namespace AudioFiles {

namespace {

// Every extension of the named types, without the leading dot, lower case.
QStringList ExtensionsOf(const QStringList& names)
{
    QStringList out;
    for (const FileType& type : Types()) {
        if (!names.contains(QLatin1String(type.Name)))
            continue;
        for (const QString& ext : QString::fromLatin1(type.Extensions).split(u';', Qt::SkipEmptyParts)) {
            const QString bare = ext.mid(1).toLower();
            if (!out.contains(bare))
                out << bare;
        }
    }
    return out;
}

QString Patterns(const QStringList& extensions)
{
    QStringList patterns;
    for (const QString& ext : extensions)
        patterns << QStringLiteral("*.") + ext;
    return patterns.join(u' ');
}

bool HasExtensionOf(const QString& fileName, const QStringList& names)
{
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    return !suffix.isEmpty() && ExtensionsOf(names).contains(suffix);
}

} // namespace

const std::array<FileType, kTypeCount>& Types()
{
    static constexpr std::array<FileType, kTypeCount> kTypes{{
        {"audio/mp3", ".mp3;.swa", "Mp3 ", "TVOD"},
        {"video/quicktime", ".moov;.mov;.qt;.mqv", "MooV", "TVOD"},
        {"video/mpeg", ".mpe;.mpeg;.mpg;.m1s;.m1v;.m1a;.m75;.m15;.mp2;.mpm;.mpv;.mpa", "MPEG", "TVOD"},
        {"video/flc", ".flc;.fli;.cel", "FLI ", "TVOD"},
        {"video/mp4", ".mp4", "mpg4", "TVOD"},
        {"audio/aiff", ".aiff;.aif;.aifc;.cdda", "AIFF", "TVOD"},
        {"audio/mid", ".mid;.midi;.smf;.kar", "Midi", "TVOD"},
        {"audio/midi", ".mid;.midi;.smf;.kar", "Midi", "TVOD"},
        {"audio/m4a", ".m4a", "M4A ", "hook"},
        {"audio/x-wav", ".wav;.bwf", ".WAV", "TVOD"},
        {"audio/x-ms-wma", ".wmv;.wma;.wm;.asf;.ass;.wvx;.wmx;.wax;.asx", "ASF_", "TVOD"},
        {"video/avi", ".avi;.vfw;.avi", "VfW ", "TVOD"},
        {"video/x-mpeg", ".mpeg;.mpg;.m1s;.m1v;.m1a;.m75;.m15;.mp2;.mpm;.mpv;.mpa", "MPEG", "TVOD"},
        {"video/x-ms-asf", ".wmv;.wma;.wm;.asf;.ass;.wvx;.wmx;.wax;.asx", "ASF_", "TVOD"},
        {"flv", ".flv", "Video Flash", ""},
    }};
    return kTypes;
}

QString All()
{
    // A constant, as the dialogs know it; not built from the table.
    return QStringLiteral("audio/mp3;video/quicktime;video/mpeg;video/flc;video/mp4;audio/aiff;audio/mid;"
                          "audio/midi;audio/m4a;audio/x-wav;audio/x-ms-wma;video/avi;video/x-mpeg;"
                          "video/x-ms-asf;flv;");
}

QStringList DialogFilters(const QString& filter)
{
    const QStringList names = filter.split(u';', Qt::SkipEmptyParts);
    QStringList entries{kPlayableFiles() + QStringLiteral(" (") + Patterns(ExtensionsOf(names)) + u')'};
    for (const FileType& type : Types()) {
        if (names.contains(QLatin1String(type.Name)))
            entries << QLatin1String(type.Name) + QStringLiteral(" (") + Patterns(ExtensionsOf({QLatin1String(type.Name)})) + u')';
    }
    return entries;
}

bool IsPlayable(const QString& fileName)
{
    return HasExtensionOf(fileName, All().split(u';', Qt::SkipEmptyParts));
}

bool IsMidi(const QString& fileName)
{
    return HasExtensionOf(fileName, {QStringLiteral("audio/mid"), QStringLiteral("audio/midi")});
}

} // namespace AudioFiles
