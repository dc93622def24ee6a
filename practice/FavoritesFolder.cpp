#include "practice/FavoritesFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdlib>
#include <memory>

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
    // Each change starts the wait again: the folder is read once it is still.
    connect(&watcher_, &QFileSystemWatcher::directoryChanged, &settle_, qOverload<>(&QTimer::start));
    connect(&settle_, &QTimer::timeout, this, &Watcher::changed);
}

void Watcher::Follow(const QString& folder)
{
    const QStringList followed = watcher_.directories();
    if (followed == QStringList{folder})
        return;
    if (!followed.isEmpty())
        watcher_.removePaths(followed);
    if (!folder.isEmpty() && QFileInfo(folder).isDir())
        watcher_.addPath(folder);
}

void Watcher::Stop()
{
    settle_.stop();
    const QStringList followed = watcher_.directories();
    if (!followed.isEmpty())
        watcher_.removePaths(followed);
}

} // namespace FavoritesFolder
