// The key-signature table widget: layout, contents, row colours, and no sorting on a heading click.
#include "theory/qt/TonalityHelper.h"

#include "support/DarkPalette.h"

#include <QHeaderView>
#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// A cell without an item and a cell with empty text both read as "", so the checks below do not
// tell them apart.
QString CellText(const TonalityHelper& table, int row, int column)
{
    const auto* item = table.item(row, column);
    return item ? item->text() : QString();
}

// The texts in row order serve as a fingerprint of the table's order, to compare before and after
// the clicks.
QStringList ColumnZero(const TonalityHelper& table)
{
    QStringList texts;
    for (int row = 0; row < table.rowCount(); ++row)
        texts << CellText(table, row, 0);
    return texts;
}

} // namespace

TEST(TonalityHelper, LaysItselfOutWhateverItsPlacementAsked)
{
    QWidget window;
    TonalityHelper table(&window);
    // The height of 260 asked for here must give way to kHeight, which the next line checks.
    table.setGeometry(20, 400, 360, 260); // the circle window's design
    EXPECT_EQ(table.height(), TonalityHelper::kHeight);
    EXPECT_EQ(table.columnCount(), 10);
    EXPECT_EQ(table.columnWidth(0), 65);
    EXPECT_EQ(table.columnWidth(1), 65);
    EXPECT_EQ(table.font().pixelSize(), 11);
    EXPECT_FALSE(table.horizontalHeader()->isHidden());

    // The columns from the fourth on are headed by a single blank, not by an empty string.
    const QStringList headings{"Tonality", "Relative", "Nb", " ", " ", " ", " ", " ", " ", " "};
    for (int column = 0; column < 10; ++column)
        EXPECT_EQ(table.horizontalHeaderItem(column)->text(), headings[column]) << column;
}

TEST(TonalityHelper, ShowsSeventeenRowsWithTwoSeparators)
{
    TonalityHelper table;
    // The checks below reach as far as row 16, so a wrong row count ends the test here.
    ASSERT_EQ(table.rowCount(), 17);
    // A separator holds one blank in its first column and nothing in the others. Without the two
    // separators, 15 of the 17 rows are left for keys: row 0, rows 2 to 8 and rows 10 to 16.
    for (const int separator : {1, 9}) {
        EXPECT_EQ(CellText(table, separator, 0), " ");
        for (int column = 1; column < 10; ++column)
            EXPECT_EQ(CellText(table, separator, column), "") << separator << "," << column;
    }
    EXPECT_EQ(CellText(table, 4, 1), QString::fromUtf8("F♯ Minor"));
    EXPECT_EQ(CellText(table, 16, 0), QString::fromUtf8("C♭ Major"));
    EXPECT_EQ(CellText(table, 16, 2), QString::fromUtf8("7♭"));
    // Columns 3 to 9 give room for seven signs, so a key with seven flats fills the last one with
    // F♭.
    EXPECT_EQ(CellText(table, 16, 9), QString::fromUtf8("F♭"));
    EXPECT_EQ(table.editTriggers(), QAbstractItemView::NoEditTriggers);
}

TEST(TonalityHelper, HeadingClickDoesNotSort)
{
    TonalityHelper table;
    table.resize(360, TonalityHelper::kHeight);
    table.show();
    const QStringList before = ColumnZero(table);
    auto* header = table.horizontalHeader();
    for (const int column : {0, 1, 2}) {
        // The section's position is relative to the header's viewport, which is also where the
        // clicks are sent.
        const QPoint centre(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                            header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, centre);
        // Where sorting is on, a second click on a heading turns the order round, so a column that
        // already stood in ascending order would still show a change.
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, centre);
    }
    EXPECT_EQ(ColumnZero(table), before);
    EXPECT_FALSE(table.isSortingEnabled());
}

TEST(TonalityHelper, FillsEvenRowsWithTheAlternateColourWhenSwitchedOn)
{
    TonalityHelper table;
    table.resize(360, TonalityHelper::kHeight);
    const QColor alternate(0xD3, 0xEB, 0xFC);

    // Takes a fresh picture at each call, so it shows the colours set last. visualRect gives
    // viewport coordinates, which is why the viewport is grabbed and not the whole table.
    const auto pixelOfRow = [&](int row) {
        const QImage image = table.viewport()->grab().toImage();
        const QRect cell = table.visualRect(table.model()->index(row, 5));
        return QColor(image.pixel(cell.center()));
    };

    table.SetAlternateRows(true, alternate);
    EXPECT_EQ(pixelOfRow(0), alternate);
    EXPECT_EQ(pixelOfRow(1), QColor(Qt::white)) << "the separator row is odd";
    EXPECT_EQ(pixelOfRow(2), alternate);
    // The last row is asked for its colour instead of being sampled, so it need not be in view.
    EXPECT_EQ(table.RowBackground(16), alternate);
    // The picture is saved for viewing only when the variable names a folder; no check depends on
    // it.
    if (const QByteArray folder = qgetenv("HV_TEST_OUTPUT"); !folder.isEmpty())
        table.grab().save(QString::fromLocal8Bit(folder) + "/tonality_helper.png");

    // The colour is passed again, but with the switch off it must not show on any row.
    table.SetAlternateRows(false, alternate);
    EXPECT_EQ(pixelOfRow(0), QColor(Qt::white));
    EXPECT_EQ(pixelOfRow(2), QColor(Qt::white));
}

TEST(TonalityHelper, RowsBetweenTheAlternateOnesTakeADarkPalettesGround)
{
    TonalityHelper table;
    table.resize(360, TonalityHelper::kHeight);
    table.setPalette(hv::test::DarkDesktopPalette());
    const QColor base = table.palette().color(QPalette::Base);
    const QColor alternate(0xD3, 0xEB, 0xFC);
    // Despite its name this copies only the row's cell in column 0, the one that holds the row's
    // text.
    const auto rowImage = [&](int row) {
        const QImage image = table.viewport()->grab().toImage();
        return image.copy(table.visualRect(table.model()->index(row, 0)));
    };
    // Lightness runs from 0 to 255. The lightest pixel of a cell with a dark ground belongs to its
    // text, so a high maximum shows that the text stands out.
    const auto lightest = [](const QImage& image) {
        int most = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                most = std::max(most, image.pixelColor(x, y).lightness());
        return most;
    };

    table.SetAlternateRows(false, alternate);
    const QImage plain = rowImage(0);
    // Sampled two pixels in from the right edge at half height, to meet the ground and not the
    // text or the cell's border.
    EXPECT_EQ(plain.pixelColor(plain.width() - 2, plain.height() / 2), base);
    EXPECT_GT(lightest(plain), 200) << "the row's text reads light on it";
    table.SetAlternateRows(true, alternate);
    EXPECT_EQ(rowImage(0).pixelColor(rowImage(0).width() - 2, rowImage(0).height() / 2), alternate);
    // Row 1 is a separator whose first cell holds only a blank, so a pixel near its corner shows
    // the plain ground.
    EXPECT_EQ(rowImage(1).pixelColor(2, 2), base);
}
