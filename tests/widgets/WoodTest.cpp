// The wood archive: scrambling, number fields, good, truncated and hostile archives, and the
// textures shipped with the application.
#include "widgets/ProjectPictures.h"
#include "widgets/WoodLoader.h"
#include "widgets/WoodScramble.h"
#include "widgets/WoodSelector.h"

#include <QBuffer>
#include <QSet>

#include <gtest/gtest.h>

namespace {

// Pads with blanks on the right and cuts at ten characters, for fields that number can't write: it
// would pad -3 to "00000000-3".
QByteArray field(const char* text)
{
    return QByteArray(text).leftJustified(10, ' ', true);
}

// Ten digits, filled with zeros on the left. A longer number is not cut and would shift whatever
// follows it.
QByteArray number(qint64 v)
{
    return QByteArray::number(v).rightJustified(10, '0');
}

QByteArray png(QColor colour)
{
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The layout of one record: name length, name, data length, data. Nothing separates the parts, so
// a wrong length misplaces all that comes after it.
QByteArray record(const QByteArray& name, const QByteArray& data)
{
    return number(name.size()) + name + number(data.size()) + data;
}

// Scrambling undoes itself, so the call that restores a picture also prepares one for the archive.
QByteArray scrambled(QColor colour)
{
    return WoodLoader::ProcessString(png(colour), WoodLoader::GetStr());
}

struct Loaded {
    QStringList names;
    QList<Picture> pictures;
};

Loaded read(const QByteArray& data)
{
    Loaded l;
    WoodLoader::ReadBlob(data, l.names, l.pictures);
    return l;
}

} // namespace

// Byte i is combined with key byte (i + 1) % 17. Zero bytes come out as the key itself, which
// makes the order visible: byte 15 meets key byte 16, byte 16 wraps to 0, and byte 33 wraps again,
// as 34 % 17 is 0.
TEST(WoodArchive, ScramblingCombinesWithTheNextKeyByteAndUndoesItself)
{
    const QByteArray key = WoodLoader::GetStr();
    ASSERT_EQ(key.size(), 17);
    QByteArray data(40, '\0');
    const QByteArray out = WoodLoader::ProcessString(data, key);
    EXPECT_EQ(out[0], key[1]);
    EXPECT_EQ(out[15], key[16]);
    EXPECT_EQ(out[16], key[0]);
    EXPECT_EQ(out[33], key[0]);
    // The literal macro keeps the zero byte inside the text; a plain char pointer would end there.
    const QByteArray text = QByteArrayLiteral("\r\n\xff\x80 some bytes \x00 and more");
    EXPECT_EQ(WoodLoader::ProcessString(WoodLoader::ProcessString(text, key), key), text);
    EXPECT_EQ(WoodLoader::ProcessString(QByteArray(), key), QByteArray());
    EXPECT_EQ(WoodLoader::ProcessString(text, QByteArray()), text);
}

// Blanks around the number are skipped and reading stops at the first other character, so
// "12x4567890" is 12 and text without digits is 0. The return value tells whether the number fits
// 32 bits; one that does not is still delivered in full.
TEST(WoodArchive, NumberFieldsReadLikeText)
{
    const std::tuple<const char*, qint64, bool> cases[] = {
        {"0000000017", 17, true},          {"        17", 17, true}, {"17        ", 17, true},
        {"   -5     ", -5, true},          {"abc       ", 0, true},  {"          ", 0, true},
        {"9999999999", 9999999999, false}, {"12x4567890", 12, true},
    };
    for (const auto& [text, value, fits] : cases) {
        // No row expects -1, so a result that was never written is noticed.
        qint64 v = -1;
        EXPECT_EQ(WoodLoader::ReadNumberField(QByteArray(text), v), fits) << text;
        EXPECT_EQ(v, value) << text;
    }
}

// The first field holds the index of the last record, not the count: 2 announces three records.
// Bytes after the last one are not read.
TEST(WoodArchive, GoodArchiveGivesEveryRecordInOrder)
{
    QByteArray data = number(2);
    const QColor colours[] = {Qt::red, Qt::green, Qt::blue};
    for (int i = 0; i < 3; ++i)
        data += record("wood" + QByteArray::number(i), scrambled(colours[i]));
    data += "trailing bytes are ignored";
    const Loaded l = read(data);
    ASSERT_EQ(l.names, QStringList({"wood0", "wood1", "wood2"}));
    for (int i = 0; i < 3; ++i) {
        ASSERT_FALSE(l.pictures[i].isNull());
        EXPECT_EQ(l.pictures[i].Pixel(1, 1) & 0xFFFFFF, colours[i].rgb() & 0xFFFFFF);
    }
    // A first field of 0, blank-padded, holds one record.
    const Loaded one = read(field("0") + record("x", scrambled(Qt::black)));
    EXPECT_EQ(one.names.size(), 1);
}

// An unscrambled PNG becomes unreadable when the loader applies the key to it. Its name stays,
// with a null picture, so both lists keep the same indexes, and the next record is found by the
// length alone.
TEST(WoodArchive, UndecodableBytesGiveANullPictureButKeepTheName)
{
    const Loaded l = read(number(1) + record("plain", png(Qt::red)) + record("ok", scrambled(Qt::red)));
    ASSERT_EQ(l.names.size(), 2);
    EXPECT_TRUE(l.pictures[0].isNull());
    EXPECT_FALSE(l.pictures[1].isNull());
}

// Reading stops at the first field or block that does not fit the remaining data and keeps what
// came before. Most rows announce two records and damage the second, so one must be left.
TEST(WoodArchive, DamagedArchivesYieldTheRecordsBeforeTheDamage)
{
    const QByteArray good = record("good", scrambled(Qt::red));
    const QByteArray pic = scrambled(Qt::blue);
    struct Case {
        const char* what;
        QByteArray data;
        int records;
    };
    const Case cases[] = {
        {"empty", QByteArray(), 0},
        {"cut in a length field", number(1) + good + "00000", 1},
        {"cut in the picture data", number(1) + good + number(3) + "bad" + number(pic.size()) + pic.left(10),
         1},
        {"count far beyond the data", number(2000000000) + good, 1},
        {"negative count", field("-3") + good, 0},
        {"negative name length", number(1) + good + field("-4") + "name", 1},
        {"name longer than the data", number(1) + good + number(999999999) + "abc", 1},
        {"picture longer than 32 bits", number(1) + good + number(3) + "abc" + field("9999999999"), 1},
    };
    for (const Case& c : cases) {
        const Loaded l = read(c.data);
        EXPECT_EQ(l.names.size(), c.records) << c.what;
        // Both lists are compared because a name read before the damage must not stay behind
        // without its picture.
        EXPECT_EQ(l.pictures.size(), c.records) << c.what;
    }
}

TEST(WoodArchive, ShippedArchiveHoldsTheEighteenSelectableDistinctTextures)
{
    WoodLoader::Init();
    const QStringList& names = WoodLoader::PBlobName();
    const QList<Picture>& pictures = WoodLoader::PBlobPict();
    ASSERT_EQ(names.size(), 18);
    ASSERT_EQ(pictures.size(), names.size());
    // A copy, because removeDuplicates changes the list; it returns the number of entries removed,
    // so 0 means that all names differ.
    QStringList distinct = names;
    EXPECT_EQ(distinct.removeDuplicates(), 0);
    QSet<QRgb> centres;
    for (const Picture& p : pictures) {
        ASSERT_FALSE(p.isNull());
        EXPECT_GE(p.Width(), 128);
        EXPECT_GE(p.Height(), 128);
        // The size checks above make sure that (64, 64) lies inside the picture.
        centres.insert(p.Pixel(64, 64));
    }
    // Above 12 of 18 leaves room for a few textures that share a colour at this one point.
    EXPECT_GT(centres.size(), 12);
}

TEST(WoodSelector, ShowsEighteenTexturesAndKeepsItsRow)
{
    // The textures have to be loaded before the selector is built, as it makes one row for each.
    WoodLoader::Init();
    WoodSelector selector;
    selector.resize(120, 18 * 40 + 4);
    selector.SetListIndex(6);
    EXPECT_EQ(selector.rowCount(), 18);
    for (int i = 0; i < 18; ++i)
        EXPECT_EQ(selector.item(i, 0)->text(), QString::number(i));
    EXPECT_EQ(selector.ListIndex(), 6);
    // The swatch is inset by 2 on the left, top and right but reaches the bottom: 2 + 38 = 40. The
    // gap between two rows comes from the top inset of the lower one.
    EXPECT_EQ(WoodSelector::SwatchRect(QRect(0, 0, 46, 40)), QRect(2, 2, 42, 38));
}
