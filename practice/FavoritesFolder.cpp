#include "practice/FavoritesFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdlib>
#include <memory>
#include <sys/stat.h>

namespace FavoritesFolder {

namespace {

// The file a folder entry stands for, every link followed; empty when the chain leads nowhere
// or round in a circle (Qt's canonical path gives a looping link back as it is).
QString ResolvedPath(const QFileInfo& entry)
{
    const std::unique_ptr<char, decltype(&std::free)> resolved(
        ::realpath(QFile::encodeName(entry.absoluteFilePath()).constData(), nullptr), &std::free);
    return resolved ? QFile::decodeName(resolved.get()) : QString();
}

// The folder itself when it is there, else the nearest folder above it that is.
QString NearestFolder(const QString& folder)
{
    QString at = folder;
    while (!at.isEmpty() && !QFileInfo(at).isDir()) {
        const QString up = QFileInfo(at).path();
        at = up == at ? QString() : up;
    }
    return at;
}

} // namespace

QList<Item> List(const QString& folder)
{
    QList<Item> items;
    if (folder.isEmpty())
        return items;
    const QDir dir(folder);
    if (!dir.exists())
        return items;
    const QFileInfoList entries = dir.entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& entry : entries) {
        const QString path = ResolvedPath(entry);
        if (path.isEmpty())
            continue;
        const QFileInfo target(path);
        if (target.isDir())
            continue;
        const QString name = target.fileName();
        if (name.compare(QLatin1String(".DS_Store"), Qt::CaseInsensitive) == 0)
            continue;
        items.append({name, path});
    }
    return items;
}

QList<Item> Named(const QString& folder, const QString& name)
{
    QList<Item> named;
    for (const Item& item : List(folder)) {
        if (item.name.compare(name, Qt::CaseInsensitive) == 0)
            named.append(item);
    }
    return named;
}

Watcher::Watcher(QObject* parent) : QObject(parent)
{
    settle_.setSingleShot(true);
    settle_.setInterval(kSettleMs);
    connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, &Watcher::OnDirectoryChanged);
    connect(&settle_, &QTimer::timeout, this, &Watcher::changed);
}

void Watcher::Follow(const QString& folder)
{
    folder_ = folder.isEmpty() ? QString() : QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    Watch();
}

void Watcher::Stop()
{
    settle_.stop();
    folder_.clear();
    Watch();
}

bool Watcher::Place::SameFolder(const Place& other) const
{
    return there == other.there && device == other.device && inode == other.inode;
}

Watcher::Place Watcher::Look() const
{
    Place place;
    if (folder_.isEmpty())
        return place;
    struct stat status = {};
    if (::stat(QFile::encodeName(folder_).constData(), &status) == 0 && S_ISDIR(status.st_mode))
        place = {{}, true, qulonglong(status.st_dev), qulonglong(status.st_ino)};
    place.above = NearestFolder(QFileInfo(folder_).path());
    if (place.above == folder_)
        place.above.clear();
    return place;
}

void Watcher::Watch()
{
    // A QFileSystemWatcher drops a folder that is removed, keeps one that is moved away where it
    // went, and says nothing of one made meanwhile: look again after each change of what is
    // watched (a few times at most, should the watches run out).
    for (int look = 0; look < 4; ++look) {
        const Place now = Look();
        QStringList paths;
        if (!now.above.isEmpty())
            paths << now.above;
        if (now.there)
            paths << folder_;
        QStringList watched = watcher_.directories();
        watched.sort();
        paths.sort();
        if (now == watched_ && watched == paths)
            return;
        if (!watched.isEmpty())
            watcher_.removePaths(watched);
        watched_ = now;
        if (!paths.isEmpty())
            watcher_.addPaths(paths);
    }
}

void Watcher::OnDirectoryChanged(const QString& path)
{
    const Place before = watched_;
    Watch();
    // The folder's own changes, and its going, coming back or being replaced, start the wait
    // again, so that it is read once it is still; other changes above it list nothing new.
    if (path == folder_ || !watched_.SameFolder(before))
        settle_.start();
}

} // namespace FavoritesFolder
