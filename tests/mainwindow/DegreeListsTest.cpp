#include "mainwindow/DegreeLists.h"

#include "keyboard/Selection.h"

#include <gtest/gtest.h>

using namespace hv;

TEST(Inversions, RotateTheListByAnOctave)
{
    struct Case {
        const char* list;
        const char* up;
        const char* down;
    };
    const Case cases[] = {
        {"1,5,8", "5,8,13", "-4,1,5"},
        {"5,8,13", "8,13,17", "1,5,8"},
        {"1,5,8,11,15", "5,8,11,15,13", "3,1,5,8,11"},
        {"7", "19", "-5"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DegreesText(InvertUp(DegreesFromText(c.list))), QString(c.up)) << c.list;
        EXPECT_EQ(DegreesText(InvertDown(DegreesFromText(c.list))), QString(c.down)) << c.list;
    }
    EXPECT_TRUE(InvertUp({}).isEmpty());
    EXPECT_TRUE(InvertDown({}).isEmpty());
}

TEST(Inversions, ButtonsFollowTheKeyboardEdges)
{
    struct Case {
        const char* list;
        int key, octave, octaves, mallet;
        bool down, up;
    };
    const Case cases[] = {
        {"1,5,8", 0, 1, 2, 0, false, true}, // -4 would fall off the left edge
        {"13,17,20", 0, 1, 2, 0, true, false}, // 25 is beyond two octaves
        {"8,13,17", 0, 1, 2, 0, true, true},
        {"1,5,8", 7, 1, 2, 0, true, true}, // key G: 8 - 12 + 7 = 3
        {"1,5,8", 0, 1, 2, 7, true, true}, // mallet layout drawn from F
        {"1,5,8", 0, 2, 2, 0, false, false}, // octave 2: upward has 12 less room
        {"1,5,8", 0, 2, 3, 0, false, true},
        {"3,1,5,8,11", 0, 1, 2, 0, false, true}, // last entry decides, not the highest
        {"5", 0, 1, 2, 0, false, false},
        {"", 0, 1, 2, 0, false, false},
    };
    for (const Case& c : cases) {
        const InversionButtons b
            = InversionButtonsEnabled(DegreesFromText(c.list), c.key, c.octave, c.octaves, c.mallet);
        EXPECT_EQ(b.down, c.down) << c.list << " key " << c.key << " octave " << c.octave;
        EXPECT_EQ(b.up, c.up) << c.list << " key " << c.key << " octave " << c.octave;
    }
}

TEST(Inversions, ThreeUpwardStepsReachTheTopEdge)
{
    QList<int> list{1, 5, 8};
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(InversionButtonsEnabled(list, 0, 1, 2, 0).up);
        list = InvertUp(list);
    }
    EXPECT_EQ(list, QList<int>({13, 17, 20}));
    const InversionButtons b = InversionButtonsEnabled(list, 0, 1, 2, 0);
    EXPECT_FALSE(b.up);
    EXPECT_TRUE(b.down);
}

TEST(DegreeLists, CustomTicksAndRelativeOffsets)
{
    std::array<bool, 12> ticks{};
    EXPECT_TRUE(CustomDegreeList(ticks).isEmpty());
    ticks[0] = ticks[4] = ticks[7] = true;
    EXPECT_EQ(DegreesText(CustomDegreeList(ticks)), "1,5,8");
    ticks.fill(true);
    EXPECT_EQ(DegreesText(CustomDegreeList(ticks)), "1,2,3,4,5,6,7,8,9,10,11,12");

    EXPECT_EQ(RelativeScaleOffsets("10,8,3"), (QList<int>{10, 8, 3}));
    EXPECT_TRUE(RelativeScaleOffsets("").isEmpty());
    EXPECT_TRUE(HasDegreeAboveOctave(DegreesFromText("1,5,8,11,15")));
    EXPECT_FALSE(HasDegreeAboveOctave(DegreesFromText("1,5,8,12")));
}

TEST(Arpeggio, PositionsInPlayingOrder)
{
    struct Case {
        const char* list;
        bool close;
        bool down;
        QList<int> played;
    };
    const Case cases[] = {
        {"1,3,5,6,8,10,12", false, false, {1, 3, 5, 6, 8, 10, 12}},
        {"1,3,5,6,8,10,12", false, true, {12, 10, 8, 6, 5, 3, 1}},
        {"1,5,8,11,15", false, false, {1, 5, 8, 11, 15}},
        {"1,5,8,11,15", true, false, {1, 3, 5, 8, 11}},
        {"13,17,20,24", true, false, {0, 1, 5, 8}}, // the seventh an octave up folds below
        {"8,1,5", false, false, {1, 5, 8}},
        {"13,1,5", true, false, {1, 1, 5}}, // a folded repeat plays twice
        {"-4,1,5", false, false, {-4, 1, 5}},
        {"", false, false, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ArpeggioPositions(DegreesFromText(c.list), c.close, c.down), c.played) << c.list;
}

TEST(Arpeggio, CellsMarkersAndNotes)
{
    struct Case {
        int p;
        int cell;
    };
    const Case cells[] = {{1, 0}, {8, 7}, {12, 11}, {15, 14}, {0, 11}, {-4, 7}, {-16, 7}};
    for (const Case& c : cells)
        EXPECT_EQ(CellIndex(c.p), c.cell) << c.p;

    EXPECT_EQ(MarkerIndex(1, 0), 0);
    EXPECT_EQ(MarkerIndex(1, 7), 7);
    EXPECT_EQ(MalletOffset(1, false), 7);
    EXPECT_EQ(MalletOffset(1, true), 0);
    EXPECT_EQ(MalletOffset(0, false), 0);

    EXPECT_EQ(PositionMidiNote(1, 0, 47, 0, 1), 48);
    EXPECT_EQ(PositionMidiNote(12, 0, 47, 0, 1), 59);
    EXPECT_EQ(PositionMidiNote(1, 0, 47, 0, 2), 60);
    EXPECT_EQ(PositionMidiNote(1, 2, 47, 0, 1), 50);
    EXPECT_EQ(PositionMidiNote(1, 0, 47, 7, 1), 55);
    EXPECT_EQ(PositionMidiNote(-4, 0, 47, 0, 1), 43);
}
