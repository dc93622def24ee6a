// The scale and chord tables as a whole, the list fillers, and the reading of degree lists.
#include "theory/Commun.h"
#include "theory/DegreeList.h"
#include "theory/IntervalSpelling.h"
#include "theory/ListFillers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

using namespace Commun;

namespace {

// Splits each row both into pieces and into numbers and compares the two counts. highestPiece is
// 12 for the scales and 22 for the chords. An ASSERT leaves only this helper, so an empty row ends
// the walk over the rows after it, while the calling test goes on.
template <typename Column>
void ExpectWellFormedDegreeLists(const Column& compositions, int highestPiece)
{
    for (std::size_t row = 0; row < compositions.size(); ++row) {
        SCOPED_TRACE("row " + std::to_string(row));
        const auto text = compositions[row];
        const auto values = hv::ParseNumberList(text);
        // Every piece is a number: nothing is silently dropped when read by value.
        EXPECT_EQ(values.size(), hv::SplitList(text).size());
        // front() and back() need at least one value, so an empty list has to stop here.
        ASSERT_FALSE(values.empty());
        EXPECT_EQ(values.front(), 1) << "every list starts at the root";
        EXPECT_TRUE(std::is_sorted(values.begin(), values.end()));
        // Only neighbours are compared, which finds every repeat as long as the values are in
        // ascending order, as the line before expects.
        EXPECT_EQ(std::adjacent_find(values.begin(), values.end()), values.end()) << "no repeated piece";
        EXPECT_LE(values.back(), highestPiece);
        EXPECT_EQ(text.find(",,"), std::string_view::npos);
        EXPECT_NE(text.back(), ',');
    }
}

// A set keeps equal names once, so a single repeated name makes it smaller than the column.
template <typename Column>
void ExpectUniqueNames(const Column& names)
{
    const std::set<std::string_view> distinct(names.begin(), names.end());
    EXPECT_EQ(distinct.size(), names.size());
}

bool IsType(int value)
{
    return value == kTypeMajor || value == kTypeMinor || value == kTypeNeither;
}

} // namespace

TEST(Tables, ScaleRowsAreWellFormedAndWithinOneOctave)
{
    // Pieces count from 1 at the root, so 12 is eleven semitones up, the last note below the
    // octave.
    ExpectWellFormedDegreeLists(TabScaleComposition, 12);
    ExpectUniqueNames(TabScaleName);
    EXPECT_TRUE(std::all_of(TabScaleRelativeType.begin(), TabScaleRelativeType.end(), IsType));
    EXPECT_EQ(TabScaleName.front(), "Major");
    EXPECT_EQ(TabScaleComposition.front(), "1,3,5,6,8,10,12");
    EXPECT_EQ(TabScaleName.back(), "Diminished (W-T) Altered");
    EXPECT_EQ(TabScaleComposition.back(), "1,2,4,5,7,9,11");
    EXPECT_EQ(hv::ParseNumberList(TabScaleComposition[4]).size(), 12u) << "Chromatic holds all twelve";
}

TEST(Tables, ChordRowsAreWellFormedAndRelativeKeysAreOffsets)
{
    // Chords may reach past the octave: piece 22 is 21 semitones above the root, an octave and
    // nine more.
    ExpectWellFormedDegreeLists(TabChordComposition, 22);
    ExpectUniqueNames(TabChordName);
    EXPECT_TRUE(std::all_of(TabChordType.begin(), TabChordType.end(), IsType));
    for (int row = 0; row < kChordRows; ++row) {
        SCOPED_TRACE("row " + std::to_string(row));
        const auto offsets = hv::ParseNumberList(TabChordRelativeScale[row]);
        EXPECT_EQ(offsets.size(), hv::SplitList(TabChordRelativeScale[row]).size());
        // Offsets count from 0, unlike pieces, hence 0 to 11. all_of also holds for an empty list,
        // so rows without offsets pass here and hasList settles which rows may be empty.
        EXPECT_TRUE(std::all_of(offsets.begin(), offsets.end(), [](int v) { return v >= 0 && v <= 11; }));
        const bool hasList = row == 1 || row == 2 || row == 13 || row == 14;
        EXPECT_EQ(!offsets.empty(), hasList);
    }
    EXPECT_EQ(TabChordRelativeScale[0], "");
    EXPECT_EQ(TabChordRelativeScale[13], "10,8,3");
    EXPECT_EQ(TabChordName.back(), "aug");
}

// Each degree's written interval sounds the composition's semitones, degree for degree.
TEST(Tables, IntervalsMatchTheDegreesTheyName)
{
    // The scale and chord tables count their rows apart: one walk for either kind.
    const auto expectMatching = [](const auto& compositions, const auto& intervals) {
        for (std::size_t row = 0; row < compositions.size(); ++row) {
            SCOPED_TRACE("row " + std::to_string(row));
            const auto pieces = hv::ParseNumberList(compositions[row]);
            const auto written = hv::SplitList(intervals[row]);
            // Both lists are read with the same index below, so unequal lengths must end the walk
            // first. The ASSERT returns from the lambda only, and the other table is still
            // checked.
            ASSERT_EQ(written.size(), pieces.size());
            for (std::size_t i = 0; i < pieces.size(); ++i) {
                const auto interval = hv::ParseInterval(written[i]);
                ASSERT_TRUE(interval.has_value()) << written[i];
                // A piece counts the root as 1 and an interval counts semitones from 0: piece 8
                // must be written as an interval of 7 semitones.
                EXPECT_EQ(interval->semitones, pieces[i] - 1) << written[i];
            }
        }
    };
    expectMatching(TabScaleComposition, TabScaleIntervals);
    expectMatching(TabChordComposition, TabChordIntervals);
    // Each of these must be refused: a quality that does not go with its number (M5, P3), a
    // missing quality or number, an unknown quality letter, and the number zero.
    for (const char* wrong : {"M5", "P3", "5", "m", "x3", "m0"})
        EXPECT_FALSE(hv::ParseInterval(wrong).has_value()) << wrong;
}

// Equal note lists are no reason to merge rows: a row is known by its index, and its name or type
// can be all that sets it apart.
TEST(Tables, RowsThatShareNotesStayApart)
{
    EXPECT_EQ(TabScaleName[12], "Ionian");
    EXPECT_EQ(TabScaleComposition[0], TabScaleComposition[12]);
    EXPECT_EQ(TabScaleName[17], "Aeolian (Natural Minor)");
    EXPECT_EQ(TabScaleComposition[3], TabScaleComposition[17]);
    // "4" and "m4" hold the same notes and differ only in type.
    EXPECT_EQ(TabChordComposition[11], TabChordComposition[18]);
    EXPECT_EQ(TabChordType[11], kTypeMajor);
    EXPECT_EQ(TabChordType[18], kTypeMinor);
}

TEST(Tables, HarmonicMajorKeepsItsBlanksAndReadsByValue)
{
    // The stored text is compared blanks and all, so code that compares lists must go through
    // ParseNumberList and not through the raw strings.
    EXPECT_EQ(TabScaleComposition[19], "1, 3 , 5 , 6, 8, 9, 12");
    EXPECT_EQ(hv::ParseNumberList(TabScaleComposition[19]), (std::vector<int>{1, 3, 5, 6, 8, 9, 12}));
}

TEST(Tables, ThirteenthChordSoundsAboveTheOctaveInC)
{
    std::vector<int> pitchClasses;
    // Each piece is taken down by one, added to the key and wrapped at 12: in C, piece 22 gives 0
    // + 21 = 21, which wraps to 9, the A. In B, 11 + 21 = 32 wraps to 8.
    for (int piece : hv::ParseNumberList(TabChordComposition[10]))
        pitchClasses.push_back(hv::PieceToPitchClass(0, piece));
    EXPECT_EQ(pitchClasses, (std::vector<int>{0, 4, 7, 10, 9})); // C E G B♭ A
    EXPECT_EQ(hv::PieceToPitchClass(11, 22), 8) << "B13's thirteenth is G♯";
}

TEST(Tables, RowGuardRejectsSelectionsOutsideTheTable)
{
    // Both guards go through the same four probes: the first and last row are accepted, and the
    // index just outside either end is refused.
    for (const auto& [isRow, rows] :
         {std::pair{&IsScaleRow, kScaleRows}, std::pair{&IsChordRow, kChordRows}}) {
        EXPECT_TRUE(isRow(0));
        EXPECT_TRUE(isRow(rows - 1));
        EXPECT_FALSE(isRow(-1));
        EXPECT_FALSE(isRow(rows));
    }
}

TEST(ListFillers, ScaleAndChordListsShowEveryRowInTableOrder)
{
    const auto scales = Init_LBGamme();
    // std::equal takes its length from the rows alone, so the count is settled before the names
    // are compared.
    ASSERT_EQ(scales.rows.size(), 23u);
    EXPECT_TRUE(std::equal(scales.rows.begin(), scales.rows.end(), TabScaleName.begin()));
    EXPECT_EQ(scales.selectedRow, 0);
    EXPECT_EQ(scales.columnCount, 1);

    const auto chords = Init_LBChords();
    ASSERT_EQ(chords.rows.size(), 23u);
    EXPECT_TRUE(std::equal(chords.rows.begin(), chords.rows.end(), TabChordName.begin()));
    EXPECT_EQ(chords.selectedRow, 0);
    EXPECT_FALSE(chords.columnCount.has_value()) << "the chord list keeps its own columns";
}

TEST(DegreeList, SplitsTrimsAndSkipsWhatIsNotANumber)
{
    struct Case {
        std::string_view text;
        std::vector<int> values;
    };
    // A piece counts only if all of it is a number that fits: "-3", "4b" and 99999999999 are
    // skipped and their neighbours kept. Zero is a value like any other, as the relative key
    // offsets need.
    const Case cases[] = {
        {"", {}},
        {"1", {1}},
        {" 1 ,\t5, 8 ", {1, 5, 8}},
        {"10,8,3", {10, 8, 3}}, // stored order is kept
        {"0,7", {0, 7}},
        {"1,,5", {1, 5}},
        {"1,x,5,-3,4b,99999999999", {1, 5}},
        {"1,", {1}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(hv::ParseNumberList(c.text), c.values) << '"' << c.text << '"';

    // Empty text has no pieces, but a trailing comma leaves an empty last one. So "1," splits into
    // two pieces and reads as one value, a difference that the row checks above turn into a
    // failure.
    EXPECT_TRUE(hv::SplitList("").empty());
    EXPECT_EQ(hv::SplitList(" a , b,"), (std::vector<std::string_view>{"a", "b", ""}));
}
