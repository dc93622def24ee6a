#include "practice/FavoritesFolder.h"

#include <QDir>
#include <QFileInfo>

namespace FavoritesFolder {

QList<Item> List(const QString& folder)
{
    QList<Item> items;
    if (folder.isEmpty())
        return items;
    const QDir dir(folder);
    if (!dir.exists())
        return items;
    const QFileInfoList entries =
        dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                          QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& entry : entries) {
        // canonicalFilePath follows every link and is empty when the chain leads nowhere.
        const QString path = entry.canonicalFilePath();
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

} // namespace FavoritesFolder
