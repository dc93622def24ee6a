// The alias writer: a link named like the file, never written over anything, and a failure
// told in one message that starts with the fixed text and the error number.
#include "MediaFixtures.h"

#include "practice/AliasModule2.h"
#include "support/DialogAnswerer.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>

namespace {

class AliasTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        source_ = dir_.filePath(QStringLiteral("music/song.mp3"));
        favorites_ = dir_.filePath(QStringLiteral("fav"));
        ASSERT_TRUE(hv::test::WriteFile(source_, "x"));
        ASSERT_TRUE(QDir().mkpath(favorites_));
    }
    QString Dest() const { return QDir(favorites_).filePath(QStringLiteral("song.mp3")); }

    QTemporaryDir dir_;
    QString source_;
    QString favorites_;
};

TEST_F(AliasTest, WritesAnAbsoluteLinkSilently)
{
    DialogAnswerer answerer;
    EXPECT_TRUE(AliasModule2::MakeCocoaAlias(source_, Dest(), nullptr));
    EXPECT_TRUE(answerer.texts.isEmpty());
    const QFileInfo link(Dest());
    EXPECT_TRUE(link.isSymLink());
    EXPECT_EQ(link.symLinkTarget(), QFileInfo(source_).absoluteFilePath());
}

TEST_F(AliasTest, NeverWritesOverAnEntry)
{
    // A file, a link to elsewhere and a link that leads nowhere all stay as they are.
    const QString elsewhere = dir_.filePath(QStringLiteral("elsewhere.mp3"));
    ASSERT_TRUE(hv::test::WriteFile(elsewhere, "y"));
    const auto cases
        = {std::function<void()>([&] { hv::test::WriteFile(Dest(), "mine"); }),
           std::function<void()>([&] { QFile::link(elsewhere, Dest()); }),
           std::function<void()>([&] { QFile::link(dir_.filePath(QStringLiteral("gone")), Dest()); })};
    for (const auto& makeEntry : cases) {
        QFile::remove(Dest());
        makeEntry();
        const QString before = QFileInfo(Dest()).symLinkTarget();
        const hv::LinkResult result = hv::WriteSymbolicLink(source_, Dest());
        EXPECT_EQ(result.errorNumber, EEXIST);
        EXPECT_FALSE(result.errorText.isEmpty());
        EXPECT_EQ(QFileInfo(Dest()).symLinkTarget(), before);
    }
}

TEST_F(AliasTest, FailureShowsOneMessageWithNumberAndText)
{
    ASSERT_TRUE(hv::test::WriteFile(Dest(), "mine"));
    DialogAnswerer answerer;
    EXPECT_FALSE(AliasModule2::MakeCocoaAlias(source_, Dest(), nullptr));
    ASSERT_EQ(answerer.texts.size(), 1);
    EXPECT_EQ(answerer.texts[0],
              QStringLiteral("Alias creation falied : %1 %2").arg(EEXIST).arg(qt_error_string(EEXIST)));

    // A folder that is gone: the system's own error.
    const QString missing = dir_.filePath(QStringLiteral("removed/song.mp3"));
    const hv::LinkResult result = hv::WriteSymbolicLink(source_, missing);
    EXPECT_EQ(result.errorNumber, ENOENT);
    EXPECT_EQ(AliasModule2::FailureMessage(result),
              QStringLiteral("Alias creation falied : %1 %2").arg(ENOENT).arg(qt_error_string(ENOENT)));
}

} // namespace
