// What the favourites folder holds, as the favourites menu shows it. The folder keeps links
// to files elsewhere and whatever the user puts there; a row is tied to its file by name only
// and shows the name as it is (a Qt popup row has no shortcut marks to escape).
#pragma once

#include <QList>
#include <QString>

namespace FavoritesFolder {

struct Item {
    // The name of the file itself (for a link, the name of the file it points to).
    QString name;
    // The file's absolute path, links followed.
    QString path;
};

// The items that count, in name order: links followed; folders, links that lead nowhere or
// round in a circle, and ".DS_Store" in any letter case left out. Empty when folder is empty or missing.
QList<Item> List(const QString& folder);

// The items named name (letter case ignored), in the order of List.
QList<Item> Named(const QString& folder, const QString& name);

} // namespace FavoritesFolder
