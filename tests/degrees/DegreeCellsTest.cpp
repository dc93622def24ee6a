/*
 * Checks how a degree list becomes the twelve cells of the panel and the row of note names under
 * them. A table row gives the tonic, degrees, mode, voicing and page; these go into a
 * DegreeCellsInput, and ComputeDegreeCells asks a title function for the texts. SharpTitles
 * supplies that function and must get the same tonic and degrees as the input, since it numbers
 * notes by their place in the list. Two further tests cover the folding of a degree into a column
 * and the line naming the relative key.
 */
#include "degrees/DegreeCells.h"

#include "FakeTitles.h"

#include "keyboard/Selection.h"

#include <gtest/gtest.h>

using namespace hv;

namespace {

// Empty cells stay as empty texts between the bars, so a text's position in the string still tells
// its column.
QString Joined(const std::array<QString, 12>& a)
{
    QStringList l(a.begin(), a.end());
    return l.join(u'|');
}

struct CellsCase {
    const char* what;
    int tonic;
    const char* list;
    int mode;
    bool closeVoicing;
    int page;
    const char* cells; // twelve texts joined by "|"
    const char* row;
};

// Eleven bars part twelve empty texts, which is what a row without names looks like once joined.
const char* const kNoRow = "|||||||||||";

// Column 0 is the tonic, not C: in D the cells start with D. Mode 1 puts note names in the cells
// and leaves the row empty; modes 2 and 3 put intervals or order numbers there and the names in
// the row. For 1,5,8,11,15 degree 15 lands in column 2. Open, it keeps its list place and shows 5;
// in close voicing the numbers follow the columns, so it shows 2.
const CellsCase kCellsCases[] = {
    {"major mode 1", 0, "1,3,5,6,8,10,12", 1, false, kPageScales, "C||D||E|F||G||A||B", kNoRow},
    {"major mode 2", 0, "1,3,5,6,8,10,12", 2, false, kPageScales, "T||2||3|4||5||6||7", "C||D||E|F||G||A||B"},
    {"major mode 3", 0, "1,3,5,6,8,10,12", 3, false, kPageScales, "1||2||3|4||5||6||7", "C||D||E|F||G||A||B"},
    {"major in D, mode 1", 2, "1,3,5,6,8,10,12", 1, false, kPageScales, "D||E||F♯|G||A||B||C♯", kNoRow},
    {"close voicing sorts the seventh first", 0, "1,5,8,12", 3, true, kPageChords, "2||||3|||4||||1",
     "C||||E|||G||||B"},
    {"ninth chord, open", 0, "1,5,8,11,15", 3, false, kPageChords, "1||5||2|||3|||4|", "C||D||E|||G|||A♯|"},
    {"ninth chord, close voicing", 0, "1,5,8,11,15", 3, true, kPageChords, "1||2||3|||4|||5|",
     "C||D||E|||G|||A♯|"},
    {"ninth chord, mode 1 ignores close voicing", 0, "1,5,8,11,15", 1, true, kPageChords, "C||D||E|||G|||A♯|",
     kNoRow},
    {"inverted triad", 0, "-4,1,5", 1, false, kPageChords, "C||||E|||G||||", kNoRow},
    {"lowered two octaves", 0, "-23,-19,-16", 1, false, kPageChords, "C||||E|||G||||", kNoRow},
    {"custom mode 3", 0, "1,5,8", 3, false, kPageCustom, "1||||2|||3||||", "C|C♯|D|D♯|E|F|F♯|G|G♯|A|A♯|B"},
    {"custom mode 1", 0, "1,5,8", 1, false, kPageCustom, "C|C♯|D|D♯|E|F|F♯|G|G♯|A|A♯|B", kNoRow},
    {"custom mode 2 in G", 7, "", 2, false, kPageCustom, "T|m2|2|m3|3|4|A4|5|A5|6|m7|7",
     "G|G♯|A|A♯|B|C|C♯|D|D♯|E|F|F♯"},
    {"empty list", 0, "", 3, false, kPageScales, "|||||||||||", kNoRow},
    {"unknown page", 0, "1,5,8", 1, false, 5, "|||||||||||", kNoRow},
};

} // namespace

TEST(DegreeCells, CellsAndNoteNameRow)
{
    for (const CellsCase& c : kCellsCases) {
        SCOPED_TRACE(c.what);
        DegreeCellsInput in;
        in.tonic = c.tonic;
        in.degrees = hv::DegreesFromText(QString::fromUtf8(c.list));
        in.mode = c.mode;
        in.closeVoicing = c.closeVoicing;
        in.page = c.page;
        const DegreeCells cells = ComputeDegreeCells(in, hvtest::SharpTitles(c.tonic, in.degrees));
        EXPECT_EQ(Joined(cells.cell).toStdString(), c.cells);
        EXPECT_EQ(Joined(cells.row).toStdString(), c.row);
    }
}

TEST(DegreeCells, ColumnOfAnyDegree)
{
    // The column is degree - 1 wrapped into 0 to 11, also for negative values: -4 gives -5, and -5
    // + 12 = 7. A bare % would leave such results negative.
    const std::pair<int, int> cases[] = {{1, 0},  {8, 7},  {12, 11}, {13, 0},  {15, 2}, {22, 9},
                                         {0, 11}, {-4, 7}, {-11, 0}, {-16, 7}, {-40, 7}};
    for (auto [degree, column] : cases)
        EXPECT_EQ(DegreeColumn(degree), column) << degree;
}

TEST(DegreeCells, RelativeLine)
{
    struct Case {
        const char* what;
        int type, tonic, page;
        bool caption, textShown;
        const char* text;
    } cases[] = {
        {"major in C", 0, 0, kPageScales, true, true, "Am"},
        {"minor in A", 1, 9, kPageScales, true, true, "C"},
        {"major in E", 0, 4, kPageChords, true, true, "C♯m"},
        {"neither", -1, 0, kPageScales, false, true, ""},
        {"custom page", 0, 0, kPageCustom, false, false, "Am"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // No degrees are needed, because note names depend on the tone number alone.
        const RelativeLine line
            = ComputeRelativeLine(c.type, c.tonic, c.page, hvtest::SharpTitles(c.tonic, {}));
        EXPECT_EQ(line.captionVisible, c.caption);
        EXPECT_EQ(line.textVisible, c.textShown);
        EXPECT_EQ(line.text.toStdString(), c.text);
    }
}
