// The favourites folder as the menu lists it: links followed, folders and ".DS_Store" in any
// letter case left out, names of the files themselves.
#include "practice/FavoritesFolder.h"

#include "MediaFixtures.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

QStringList Names(const QList<FavoritesFolder::Item>& items)
{
    QStringList names;
    for (const auto& item : items)
        names << item.name;
    return names;
}

TEST(FavoritesFolder, ListsFilesAndLinkedFilesOnly)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("fav"));
    const QString elsewhere = dir.filePath(QStringLiteral("music/Take Five.mp3"));
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(hv::test::WriteFile(QDir(folder).filePath(QStringLiteral("a tune.wav")), "x"));
    ASSERT_TRUE(hv::test::WriteFile(elsewhere, "x"));
    ASSERT_TRUE(QFile::link(elsewhere, QDir(folder).filePath(QStringLiteral("b link"))));
    ASSERT_TRUE(QDir().mkpath(QDir(folder).filePath(QStringLiteral("c folder"))));
    ASSERT_TRUE(hv::test::WriteFile(QDir(folder).filePath(QStringLiteral(".DS_STORE")), "x"));
    // A link that leads nowhere and a link to a folder count as nothing.
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("gone.mp3")),
                            QDir(folder).filePath(QStringLiteral("d dangling"))));
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("music")),
                            QDir(folder).filePath(QStringLiteral("e folder link"))));

    const QList<FavoritesFolder::Item> items = FavoritesFolder::List(folder);
    EXPECT_EQ(Names(items), (QStringList{QStringLiteral("a tune.wav"), QStringLiteral("Take Five.mp3")}));
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[1].path, QFileInfo(elsewhere).canonicalFilePath());
}

// Links that lead round in a circle are listed no more than links that lead nowhere.
TEST(FavoritesFolder, LinkLoopsAreLeftOut)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("fav"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QDir fav(folder);
    ASSERT_TRUE(hv::test::WriteFile(fav.filePath(QStringLiteral("tune.mid")), "x"));
    const struct {
        const char* link;
        const char* target;
    } loops[] = {
        {"self.mp3", "self.mp3"}, // a link to itself
        {"ping.mp3", "pong.mp3"},
        {"pong.mp3", "ping.mp3"}, // two links to each other
        {"outside.wav", "../out.wav"}, // round through a link outside the folder
    };
    for (const auto& l : loops)
        ASSERT_EQ(::symlink(l.target, fav.filePath(QString::fromLatin1(l.link)).toLocal8Bit().constData()), 0)
            << l.link;
    ASSERT_EQ(::symlink("fav/outside.wav", dir.filePath(QStringLiteral("out.wav")).toLocal8Bit().constData()),
              0);
    EXPECT_EQ(Names(FavoritesFolder::List(folder)), QStringList{QStringLiteral("tune.mid")});
}

TEST(FavoritesFolder, MissingFolderListsNothing)
{
    QTemporaryDir dir;
    EXPECT_TRUE(FavoritesFolder::List(QString()).isEmpty());
    EXPECT_TRUE(FavoritesFolder::List(dir.filePath(QStringLiteral("none"))).isEmpty());
}

TEST(FavoritesFolder, NamedFindsEveryItemOfTheNameInListOrder)
{
    // Two links to different files of the same name, and a name with "&".
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("fav"));
    ASSERT_TRUE(QDir().mkpath(folder));
    for (const char* sub : {"one", "two"}) {
        const QString target = dir.filePath(QString::fromLatin1(sub) + QStringLiteral("/Tom & Jerry.mp3"));
        ASSERT_TRUE(hv::test::WriteFile(target, "x"));
        ASSERT_TRUE(QFile::link(target, QDir(folder).filePath(QString::fromLatin1(sub))));
    }
    const QList<FavoritesFolder::Item> named
        = FavoritesFolder::Named(folder, QStringLiteral("TOM & jerry.mp3"));
    ASSERT_EQ(named.size(), 2);
    EXPECT_TRUE(named[0].path.endsWith(QStringLiteral("one/Tom & Jerry.mp3")));
    EXPECT_TRUE(named[1].path.endsWith(QStringLiteral("two/Tom & Jerry.mp3")));
    EXPECT_TRUE(FavoritesFolder::Named(folder, QStringLiteral("Tom.mp3")).isEmpty());
}

} // namespace
