// The embedded project pictures: every accessor, the sizes the controls rely on, caching, a
// missing file, the archive read and the alias maker.
#include "widgets/Graphics.h"
#include "widgets/ProjectPictures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Restores the embedded resources after a test that points elsewhere.
struct FolderGuard {
    // Saved when the guard is constructed, so a test has to declare the guard before it calls
    // SetResourceFolder; otherwise the test's own folder would be saved and restored.
    QString saved = ProjectPictures::ResourceFolder();
    // Runs on every way out of the test, including the early return of a failed ASSERT.
    ~FolderGuard() { ProjectPictures::SetResourceFolder(saved); }
};

} // namespace

TEST(ProjectPictures, EveryAccessorLoadsItsPictureAtItsSize)
{
    using Accessor = Picture (*)();
    // Each row holds the name for failure messages, the function to call and the expected logical
    // size.
    const std::tuple<const char*, Accessor, QSize> cases[] = {
        {"AdvancedPreferences32", ProjectPictures::AdvancedPreferences32, {32, 32}},
        {"bookmark_folder", ProjectPictures::bookmark_folder, {16, 16}},
        {"Pindle", ProjectPictures::Pindle, {100, 100}},
        {"hp", ProjectPictures::hp, {16, 16}},
        {"Metronome_Pic", ProjectPictures::Metronome_Pic, {32, 32}},
        {"printer", ProjectPictures::printer, {24, 24}},
        {"Update32", ProjectPictures::Update32, {32, 32}},
        {"DownArrow", ProjectPictures::DownArrow, {9, 9}},
        {"RightArrow", ProjectPictures::RightArrow, {9, 9}},
        {"DownArrowGrey", ProjectPictures::DownArrowGrey, {9, 9}},
        {"RightArrowGrey", ProjectPictures::RightArrowGrey, {9, 9}},
        {"SmallR", ProjectPictures::SmallR, {12, 12}},
        {"SmallL", ProjectPictures::SmallL, {12, 12}},
        {"Harmovia128", ProjectPictures::Harmovia128, {128, 128}},
        {"piano", ProjectPictures::piano, {32, 32}},
        {"arrow_L", ProjectPictures::arrow_L, {16, 16}},
        {"arrow_R", ProjectPictures::arrow_R, {16, 16}},
        {"WhiteBK", ProjectPictures::WhiteBK, {130, 20}},
        {"SliderAKnobPressed", ProjectPictures::SliderAKnobPressed, {12, 24}},
        {"SliderAKnobNormal", ProjectPictures::SliderAKnobNormal, {12, 24}},
        {"SliderGKnobDisabled", ProjectPictures::SliderGKnobDisabled, {12, 24}},
        {"SliderGRight", ProjectPictures::SliderGRight, {4, 5}},
        {"SliderGMiddle", ProjectPictures::SliderGMiddle, {1, 5}},
        {"SliderGLeft", ProjectPictures::SliderGLeft, {4, 5}},
        {"SliderGKnobPressed", ProjectPictures::SliderGKnobPressed, {12, 24}},
        {"SliderGKnobNormal", ProjectPictures::SliderGKnobNormal, {12, 24}},
        {"volume_high", ProjectPictures::volume_high, {13, 13}},
        {"volume_low", ProjectPictures::volume_low, {6, 11}},
    };
    // Ties the table to the list of files: a picture added to AllFileNames without a row here
    // fails at this line.
    EXPECT_EQ(std::size(cases), size_t(ProjectPictures::AllFileNames().size()));
    for (const auto& [name, accessor, size] : cases) {
        const Picture first = accessor();
        // A null picture ends the test here, before its size is read.
        ASSERT_FALSE(first.isNull()) << name;
        EXPECT_EQ(QSize(first.Width(), first.Height()), size) << name;
        // A second call has to return the very same picture, not an equal copy loaded again.
        EXPECT_TRUE(accessor().SameAs(first)) << name;
    }
}

TEST(ProjectPictures, DenseScreensGetTwiceTheDevicePixelsAtTheSameSize)
{
    for (const QString& file : ProjectPictures::AllFileNames()) {
        const Picture normal = ProjectPictures::Load(file, 1.0);
        const Picture dense = ProjectPictures::Load(file, 2.0);
        ASSERT_FALSE(dense.isNull()) << file.toStdString();
        EXPECT_EQ(dense.Width(), normal.Width()) << file.toStdString();
        EXPECT_EQ(dense.Height(), normal.Height()) << file.toStdString();
        // Bits is measured in device pixels while Width is logical, so only the bits double: an
        // icon 16 wide at ratio 1 has 32 columns of bits at ratio 2.
        EXPECT_EQ(dense.Bits().width(), 2 * normal.Bits().width()) << file.toStdString();
    }
}

TEST(ProjectPictures, IconBodiesAvoidPureWhite)
{
    // Counts only pixels that are both fully opaque and pure white. The disabled look turns white
    // into see-through, so such a pixel inside an icon would become a hole; white with a lower
    // alpha is not counted.
    auto opaqueWhite = [](const QImage& image) {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                n += qAlpha(image.pixel(x, y)) == 255 && (image.pixel(x, y) & 0xFFFFFF) == 0xFFFFFF;
        return n;
    };
    for (const QString& file : ProjectPictures::AllFileNames()) {
        // This one is used as a backdrop behind text rather than as an icon, so the rule does not
        // apply to it.
        if (file == QLatin1String("WhiteBK.png"))
            continue;
        // The two ratios give different bits, so a clean result at one says nothing about the
        // other.
        for (const qreal ratio : {1.0, 2.0})
            EXPECT_EQ(opaqueWhite(ProjectPictures::Load(file, ratio).Bits()), 0)
                << file.toStdString() << " at " << ratio;
    }
}

TEST(ProjectPictures, TheAppIconHasEverySizeOfTheWindowIconAsARoundedTile)
{
    const QIcon icon = ProjectPictures::AppIcon();
    const QList<QSize> expected = {{16, 16}, {24, 24}, {32, 32}, {48, 48}, {64, 64}, {128, 128}};
    QList<QSize> sizes = icon.availableSizes();
    // Sorted by width so that the comparison does not depend on the order in which the icon
    // reports its sizes.
    std::sort(sizes.begin(), sizes.end(), [](QSize a, QSize b) { return a.width() < b.width(); });
    EXPECT_EQ(sizes, expected);
    for (const QSize& size : expected) {
        const QImage image = icon.pixmap(size).toImage();
        // The sample points below are computed from the requested size, so a pixmap of another
        // size has to end the test first.
        ASSERT_EQ(image.size(), size);
        const int w = size.width();
        // Corners outside the rounded tile show through; its middle and its keys are opaque.
        EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0) << w;
        EXPECT_EQ(qAlpha(image.pixel(w - 1, w - 1)), 0) << w;
        EXPECT_EQ(qAlpha(image.pixel(w / 2, w / 2)), 255) << w;
        // The sample points scale with the icon: at 16 pixels this one is (8, 12) and the dark one
        // is (2, 6), at 128 they are (64, 96) and (16, 48).
        EXPECT_GT(qGray(image.pixel(w / 2, w * 3 / 4)), 150) << w << ": the keys are light";
        EXPECT_LT(qGray(image.pixel(w / 8, w * 3 / 8)), 120) << w << ": the tile is dark";
    }
}

TEST(ProjectPictures, AChangeBySomeHolderIsSeenByAll)
{
    Picture a = ProjectPictures::hp();
    // The picture is shared with the rest of the program run, so its old setting is kept and put
    // back at the end; otherwise later tests would see the change.
    const int before = a.Transparent();
    a.SetTransparent(1);
    // Fetches the picture anew instead of asking the handle that was changed.
    EXPECT_EQ(ProjectPictures::hp().Transparent(), 1);
    a.SetTransparent(before);
}

TEST(ProjectPictures, MissingFileGivesNullUntilItAppears)
{
    FolderGuard guard;
    QTemporaryDir dir;
    ProjectPictures::SetResourceFolder(dir.path());
    const QString name = QStringLiteral("LateArrival.png");
    EXPECT_TRUE(ProjectPictures::Named(name).isNull());
    // Asked twice on purpose: the second call would meet any remembered failure, and the load
    // after the file is written shows that a miss is not kept.
    EXPECT_TRUE(ProjectPictures::Named(name).isNull());
    QImage image(3, 2, QImage::Format_ARGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(QDir(dir.path()).filePath(name)));
    const Picture loaded = ProjectPictures::Named(name);
    ASSERT_FALSE(loaded.isNull());
    EXPECT_EQ(loaded.Width(), 3);
    // With the file gone, the next call can succeed only from the picture already held, so a
    // successful load is kept although a miss is not.
    QFile::remove(QDir(dir.path()).filePath(name));
    EXPECT_TRUE(ProjectPictures::Named(name).SameAs(loaded));
}

TEST(ProjectPictures, ArchiveIsReadWholeAndOnce)
{
    // Read while the normal folder is still set, so that the archive is already in memory when the
    // folder changes.
    const QByteArray blob = ProjectPictures::PBlob();
    EXPECT_GT(blob.size(), 18 * 1000);
    EXPECT_TRUE(blob.startsWith("0000000017"));
    FolderGuard guard;
    // Nothing can be read from this folder, so an equal result below must come from the first
    // read.
    ProjectPictures::SetResourceFolder(QStringLiteral("/nonexistent"));
    EXPECT_EQ(ProjectPictures::PBlob(), blob);
}

TEST(ProjectPictures, AliasIsALinkNamedLikeTheFileAndNeverReplacesAnything)
{
    QTemporaryDir dir;
    const QString source = QDir(dir.path()).filePath(QStringLiteral("song.mp3"));
    const QString favourites = QDir(dir.path()).filePath(QStringLiteral("fav"));
    ASSERT_TRUE(QDir().mkpath(favourites));
    QFile file(source);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x");
    file.close();

    // The list holds the file to link to first and the folder that receives the link second.
    ProjectPictures::MakeAliasTo({source, favourites});
    const QFileInfo link(QDir(favourites).filePath(QStringLiteral("song.mp3")));
    EXPECT_TRUE(link.isSymLink());
    // The link has to hold the absolute path, so its target does not depend on the folder the link
    // sits in.
    EXPECT_EQ(link.symLinkTarget(), QFileInfo(source).absoluteFilePath());

    // An existing entry of the same name stays as it was.
    const QString other = QDir(dir.path()).filePath(QStringLiteral("other/song.mp3"));
    // A different file with the same name, so its alias would land on the entry that already
    // exists in the favourites folder.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(other).path()));
    QFile otherFile(other);
    ASSERT_TRUE(otherFile.open(QIODevice::WriteOnly));
    otherFile.close();
    ProjectPictures::MakeAliasTo({other, favourites});
    // Had the entry been replaced, the target would now end in other/song.mp3.
    EXPECT_EQ(QFileInfo(QDir(favourites).filePath(QStringLiteral("song.mp3"))).symLinkTarget(),
              QFileInfo(source).absoluteFilePath());
}
