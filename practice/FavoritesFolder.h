// What the favourites folder holds, as the favourites menu shows it. The folder keeps links
// to files elsewhere and whatever the user puts there; a row is tied to its file by name only
// and shows the name as it is (a Qt popup row has no shortcut marks to escape). Watcher tells
// when the folder's content changed, so that an open list follows it.
#pragma once

#include <QFileSystemWatcher>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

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

// Says once a burst of changes in the folder has settled (a copy, a file manager's moves, many
// files at once), so that the folder is read again once for them all, not for each. The folder
// above it is watched too: a folder removed, moved away (to the trash) or made again in its
// place is seen there, and followed again.
class Watcher : public QObject {
    Q_OBJECT
public:
    // How long the folder must stay still before changed is said.
    static constexpr int kSettleMs = 300;

    explicit Watcher(QObject* parent = nullptr);
    // Follows folder from now on, in place of any other (nothing when it is empty); a missing
    // folder is followed from when it is made.
    void Follow(const QString& folder);
    void Stop();

signals:
    void changed();

private:
    // Where the followed folder stands: the folder that is at its path, if any, and the nearest
    // folder above it that exists.
    struct Place {
        QString above;
        bool there = false;
        qulonglong device = 0;
        qulonglong inode = 0;
        bool SameFolder(const Place& other) const;
        bool operator==(const Place& other) const = default;
    };
    Place Look() const;
    // Watches the folder and the folder above it as they now are.
    void Watch();
    void OnDirectoryChanged(const QString& path);

    // Absolute and clean, as the watcher names it back; empty when nothing is followed.
    QString folder_;
    Place watched_;
    QFileSystemWatcher watcher_;
    QTimer settle_;
};

} // namespace FavoritesFolder
