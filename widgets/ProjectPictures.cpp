/*
 * Looks pictures up by file name in one folder and keeps those that load in a table shared by the
 * whole process. The per-picture accessors are thin calls to Named, which asks the table first and
 * leaves the reading to Load. Folder, table and archive are function-local statics, built on first
 * use, so they depend on no start-up order. A folder change has to come before a picture's first
 * successful load to have an effect on Named.
 */
#include "widgets/ProjectPictures.h"

#include "platform/SymbolicLink.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QImage>

namespace ProjectPictures {
namespace {

// Handed out by reference so that SetResourceFolder can assign through it. The leading colon makes
// Qt read from the resources built into the program; an ordinary directory path works too.
QString& folder()
{
    static QString path = QStringLiteral(":/harmovia");
    return path;
}

// Keyed by bare file name: neither the folder nor the pixel ratio is part of the key, so the first
// load that succeeds decides which version is kept.
QHash<QString, Picture>& cache()
{
    static QHash<QString, Picture> loaded;
    return loaded;
}

// The flag tells "not tried yet" from "tried and empty", which the content alone could not.
struct Archive {
    bool read = false;
    QByteArray content;
};

Archive& archive()
{
    static Archive a;
    return a;
}

} // namespace

void SetResourceFolder(const QString& path)
{
    folder() = path;
}

QString ResourceFolder()
{
    return folder();
}

Picture Load(const QString& fileName, qreal ratio)
{
    const QDir dir(folder());
    if (ratio > 1.0) {
        QString dense = fileName;
        // The suffix goes in front of the last dot, index 2 in "hp.png", so the extension stays at
        // the end.
        dense.insert(dense.lastIndexOf(QLatin1Char('.')), QStringLiteral("@2x"));
        QImage image(dir.filePath(dense));
        if (!image.isNull()) {
            // Fixed at 2 whatever ratio was asked for, because it describes the file: 64 pixels
            // across then count as 32 logical ones.
            image.setDevicePixelRatio(2.0);
            return Picture::FromImage(image);
        }
    }
    // Also the way out when the dense file is absent or does not decode.
    return Picture::FromImage(QImage(dir.filePath(fileName)));
}

// The ratio comes from the application object, so a call made before that object exists loads the
// plain version.
Picture Named(const QString& fileName)
{
    auto& known = cache();
    const auto it = known.constFind(fileName);
    if (it != known.constEnd())
        return *it;
    // A missing or unreadable file gives the null picture; the next call tries again.
    const Picture picture = Load(fileName, qApp ? qApp->devicePixelRatio() : 1.0);
    // A stored null picture would be found by the lookup above on every later call and block the
    // retry.
    if (!picture.isNull())
        known.insert(fileName, picture);
    return picture;
}

// Lists the folder at each call and keeps nothing. With no matching file the icon is null.
QIcon AppIcon()
{
    QIcon icon;
    const QDir dir(folder());
    // QDir ignores case in name filters by default; it is the hyphen that keeps Harmovia128.png
    // out.
    for (const QString& name : dir.entryList({QStringLiteral("harmovia-*.png")}, QDir::Files))
        icon.addFile(dir.filePath(name));
    return icon;
}

// Nothing ties this list to the accessors below, so a new picture has to be added in both places.
QStringList AllFileNames()
{
    return {
        QStringLiteral("AdvancedPreferences32.png"),
        QStringLiteral("bookmark_folder.png"),
        QStringLiteral("Pindle.png"),
        QStringLiteral("hp.png"),
        QStringLiteral("metronome.png"),
        QStringLiteral("printer.png"),
        QStringLiteral("Update32.png"),
        QStringLiteral("DownArrow.png"),
        QStringLiteral("RightArrow.png"),
        QStringLiteral("DownArrowGrey.png"),
        QStringLiteral("RightArrowGrey.png"),
        QStringLiteral("SmallR.png"),
        QStringLiteral("SmallL.png"),
        QStringLiteral("Harmovia128.png"),
        QStringLiteral("piano.png"),
        QStringLiteral("arrow_L.png"),
        QStringLiteral("arrow_R.png"),
        QStringLiteral("WhiteBK.png"),
        QStringLiteral("SliderAKnobPressed.png"),
        QStringLiteral("SliderAKnobNormal.png"),
        QStringLiteral("SliderGKnobDisabled.png"),
        QStringLiteral("SliderGRight.png"),
        QStringLiteral("SliderGMiddle.png"),
        QStringLiteral("SliderGLeft.png"),
        QStringLiteral("SliderGKnobPressed.png"),
        QStringLiteral("SliderGKnobNormal.png"),
        QStringLiteral("volume_high.png"),
        QStringLiteral("volume_low.png"),
    };
}

// The accessors from here to volume_low differ only in the literal they pass. A misspelt name
// still compiles and shows only at run time, as a null picture.
Picture AdvancedPreferences32()
{
    return Named(QStringLiteral("AdvancedPreferences32.png"));
}
Picture bookmark_folder()
{
    return Named(QStringLiteral("bookmark_folder.png"));
}
Picture Pindle()
{
    return Named(QStringLiteral("Pindle.png"));
}
Picture hp()
{
    return Named(QStringLiteral("hp.png"));
}
// The one accessor whose name is not its file's base name.
Picture Metronome_Pic()
{
    return Named(QStringLiteral("metronome.png"));
}
Picture printer()
{
    return Named(QStringLiteral("printer.png"));
}
Picture Update32()
{
    return Named(QStringLiteral("Update32.png"));
}
Picture DownArrow()
{
    return Named(QStringLiteral("DownArrow.png"));
}
Picture RightArrow()
{
    return Named(QStringLiteral("RightArrow.png"));
}
Picture DownArrowGrey()
{
    return Named(QStringLiteral("DownArrowGrey.png"));
}
Picture RightArrowGrey()
{
    return Named(QStringLiteral("RightArrowGrey.png"));
}
Picture SmallR()
{
    return Named(QStringLiteral("SmallR.png"));
}
Picture SmallL()
{
    return Named(QStringLiteral("SmallL.png"));
}
Picture Harmovia128()
{
    return Named(QStringLiteral("Harmovia128.png"));
}
Picture piano()
{
    return Named(QStringLiteral("piano.png"));
}
Picture arrow_L()
{
    return Named(QStringLiteral("arrow_L.png"));
}
Picture arrow_R()
{
    return Named(QStringLiteral("arrow_R.png"));
}
Picture WhiteBK()
{
    return Named(QStringLiteral("WhiteBK.png"));
}
Picture SliderAKnobPressed()
{
    return Named(QStringLiteral("SliderAKnobPressed.png"));
}
Picture SliderAKnobNormal()
{
    return Named(QStringLiteral("SliderAKnobNormal.png"));
}
Picture SliderGKnobDisabled()
{
    return Named(QStringLiteral("SliderGKnobDisabled.png"));
}
Picture SliderGRight()
{
    return Named(QStringLiteral("SliderGRight.png"));
}
Picture SliderGMiddle()
{
    return Named(QStringLiteral("SliderGMiddle.png"));
}
Picture SliderGLeft()
{
    return Named(QStringLiteral("SliderGLeft.png"));
}
Picture SliderGKnobPressed()
{
    return Named(QStringLiteral("SliderGKnobPressed.png"));
}
Picture SliderGKnobNormal()
{
    return Named(QStringLiteral("SliderGKnobNormal.png"));
}
Picture volume_high()
{
    return Named(QStringLiteral("volume_high.png"));
}
Picture volume_low()
{
    return Named(QStringLiteral("volume_low.png"));
}

// The folder in force at the first call decides the content for the rest of the run. QByteArray
// shares its data, so returning it by value does not copy the bytes.
QByteArray PBlob()
{
    Archive& a = archive();
    if (!a.read) {
        // Set first, so that a failed read is never tried again.
        a.read = true;
        QFile file(QDir(folder()).filePath(QStringLiteral("PBlob")));
        if (file.open(QIODevice::ReadOnly))
            a.content = file.readAll();
    }
    return a.content;
}

// The link stores an absolute path, since a relative one would be resolved from the link's own
// folder and not from the working directory. Arguments after the second are ignored.
void MakeAliasTo(const QStringList& args)
{
    if (args.size() < 2)
        return;
    const QFileInfo source(args.at(0));
    const QString name = source.fileName();
    // A path that ends in a slash has an empty file name. The last test refuses hidden files. A
    // link whose target is gone counts as not existing.
    if (!source.exists() || name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")
        || name.startsWith(QLatin1Char('.')))
        return;
    const QDir target(args.at(1));
    if (!target.exists())
        return;
    // Nothing is reported: the caller examines no result.
    hv::WriteSymbolicLink(source.absoluteFilePath(), target.filePath(name));
}

} // namespace ProjectPictures
