// Key sizes, positions and hit tests of both layouts, from the view size and octave count.
#include "keyboard/KeyboardGeometry.h"

#include <gtest/gtest.h>

using hv::KeyOrder;

// Two octaves take 2 * 7 + 1 = 15 white keys, the last being the closing C. Margins of 5 leave 800
// by 190 pixels, 800 / 15 truncates to 53, and the unused width is halved: (810 - 795) / 2 = 7.5.
TEST(KeyboardGeometry, PianoTwoOctavesIn810x200)
{
    const hv::KeyboardGeometry g = hv::PianoGeometry(810, 200, 2);
    EXPECT_EQ(g.NbWKeys, 15);
    EXPECT_EQ(g.KeyWidth, 53);
    EXPECT_EQ(g.KeyHeight, 190);
    EXPECT_EQ(g.KeyWidthBlack, 30); // Int(30.5)
    EXPECT_EQ(g.KeyHeightBlack, 105); // Int(105.56)
    EXPECT_EQ(g.OctaveWidth, 371);
    EXPECT_EQ(g.OffSetH, 7); // Int(7.5)
    EXPECT_EQ(g.OffSetV, 5);
    // Stops the test on a wrong size, since the loop and its expected positions rely on fifteen
    // entries.
    ASSERT_EQ(g.TabWhiteKeysPos.size(), 15u);
    for (std::size_t i = 0; i < g.TabWhiteKeysPos.size(); ++i)
        EXPECT_EQ(g.TabWhiteKeysPos[i], 7 + 53 * static_cast<int>(i));
    // C#, D#, F#, G#, A# of each octave, centred on their seams.
    EXPECT_EQ(g.TabBlackKeysPos, (std::vector<int>{45, 98, 204, 257, 310, 416, 469, 575, 628, 681}));
}

TEST(KeyboardGeometry, FourOctavesTruncate)
{
    const hv::KeyboardGeometry g = hv::PianoGeometry(810, 200, 4);
    EXPECT_EQ(g.NbWKeys, 29);
    EXPECT_EQ(g.KeyWidth, 27); // 800 / 29 = 27.6
    // 29 keys of 27 pixels cover 783, and half of the remaining 27 is the margin.
    EXPECT_EQ(g.OffSetH, 13); // Int(13.5)
}

// The order changes which seams carry accidentals, not the sizes or counts, so both orders share
// these checks.
TEST(KeyboardGeometry, MalletBothOrders)
{
    for (const KeyOrder order : {KeyOrder::FromC, KeyOrder::FromF}) {
        const hv::KeyboardGeometry g = hv::MalletGeometry(810, 200, 2, order);
        EXPECT_EQ(g.NbWKeys, 15);
        EXPECT_EQ(g.KeyWidth, 53);
        EXPECT_EQ(g.KeyHeight, 91);
        EXPECT_EQ(g.KeyWidthBlack, 52);
        EXPECT_EQ(g.KeyHeightBlack, 91);
        EXPECT_EQ(g.OctaveWidth, 371);
        EXPECT_EQ(g.OffSetH, 7);
        EXPECT_EQ(g.RowTop + g.OffSetV, 105); // lower row 105 to 196, upper row 5 to 96
        EXPECT_EQ(g.TabWhiteKeysPos.size(), 15u);
        EXPECT_EQ(g.TabBlackKeysPos.size(), 10u);
    }
    // The third accidental sits on seam 4 in piano order (F#) and seam 3 in F order (A#).
    EXPECT_EQ(hv::MalletGeometry(810, 200, 2, KeyOrder::FromC).TabBlackKeysPos[2], 193);
    // A bar 52 wide is centred on its seam: 7 + 3 * 53 = 166, less 26, gives 140. Seam 4 in piano
    // order gives 219 - 26 = 193.
    EXPECT_EQ(hv::MalletGeometry(810, 200, 2, KeyOrder::FromF).TabBlackKeysPos[2], 140);
}

struct HitCase {
    const char* what;
    int x;
    int y;
    int keyIndex;
};

// A white key owns its right edge but not its left, so the first C covers x 8 to 60; the far end
// of the span, 802, belongs to no key. Black keys are tried first while y is below 5 + 105 = 110,
// and a miss there falls through to the white key: x 160 lies between black keys at 98 and 204, so
// it gives E, key 5.
TEST(KeyboardGeometry, PianoHitTest)
{
    const hv::KeyboardGeometry g = hv::PianoGeometry(810, 200, 2);
    const HitCase cases[] = {
        {"left margin line", 7, 150, -1},
        {"right end of the span", 7 + 15 * 53, 150, -1},
        {"last pixel of the top C", 801, 150, 25},
        {"first C", 8, 150, 1},
        {"edge shared by C and D belongs to C", 60, 150, 1},
        {"C sharp", 50, 50, 2},
        {"between D sharp and F sharp: the E below", 160, 50, 5},
        {"bottom of the black-key zone tests white keys only", 50, 110, 1},
        {"just inside the black-key zone", 50, 109, 2},
        {"top margin", 50, 5, -1},
        {"bottom edge", 50, 195, -1},
        {"A sharp of octave 2", 690, 40, 23},
        {"B of octave 2", 720, 150, 24},
    };
    for (const HitCase& c : cases) {
        const hv::KeyHit hit = hv::PianoKeyAt(g, 2, c.x, c.y);
        EXPECT_EQ(hit.keyIndex, c.keyIndex) << c.what;
        // The flag stays false for piano hits, even on white keys.
        EXPECT_FALSE(hit.malletNatural) << c.what;
    }
}

struct MalletCase {
    const char* what;
    KeyOrder order;
    int x;
    int y;
    int keyIndex;
    bool natural;
};

// Keys are numbered from the layout's own first note, so in F order B is 7 and C is 8. The height
// alone chooses the row: y 100, in the gap from 96 to 105, goes to the naturals, and y 0 to the
// accidentals. Unlike the piano, a miss between two accidentals does not fall through to a
// natural. The closing bar answers 25 with the natural flag false.
TEST(KeyboardGeometry, MalletHitTest)
{
    const MalletCase cases[] = {
        {"F order: first accidental, F sharp", KeyOrder::FromF, 40, 50, 2, false},
        {"F order: fourth natural, B", KeyOrder::FromF, 170, 150, 7, true},
        {"F order: fifth natural, C", KeyOrder::FromF, 225, 150, 8, true},
        {"F order: top bar F", KeyOrder::FromF, 760, 150, 25, false},
        {"piano order: third accidental, F sharp", KeyOrder::FromC, 200, 50, 7, false},
        {"piano order: first natural, C", KeyOrder::FromC, 10, 150, 1, true},
        {"between the rows tests the naturals", KeyOrder::FromC, 10, 100, 1, true},
        {"above the bars tests the accidentals", KeyOrder::FromC, 200, 0, 7, false},
        {"left margin line", KeyOrder::FromF, 7, 150, -1, false},
        {"left of the bars", KeyOrder::FromF, 3, 50, -1, false},
        {"right of the bars", KeyOrder::FromF, 805, 150, -1, false},
        {"upper row between two accidentals", KeyOrder::FromC, 150, 50, -1, false},
    };
    for (const MalletCase& c : cases) {
        // The same order must go to the geometry and to the hit test, because the first places the
        // accidentals and the second numbers them.
        const hv::KeyboardGeometry g = hv::MalletGeometry(810, 200, 2, c.order);
        const hv::KeyHit hit = hv::MalletKeyAt(g, 2, c.order, c.x, c.y);
        EXPECT_EQ(hit.keyIndex, c.keyIndex) << c.what;
        EXPECT_EQ(hit.malletNatural, c.natural) << c.what;
    }
}

TEST(KeyboardGeometry, PositionsNotStoredMeanNoKey)
{
    // Before the first paint there is no geometry at all.
    const hv::KeyboardGeometry none;
    // A default geometry holds no positions, so a point that would hit a key on a painted board
    // gives -1.
    EXPECT_EQ(hv::PianoKeyAt(none, 2, 100, 100).keyIndex, -1);
    EXPECT_EQ(hv::MalletKeyAt(none, 2, KeyOrder::FromF, 100, 150).keyIndex, -1);

    // The count grew to 5 but the last paint stored two octaves: the stored keys still answer,
    // the missing entries are no key and are never read.
    const hv::KeyboardGeometry two = hv::PianoGeometry(810, 200, 2);
    // The octave count passed in is larger than the stored one, so the lookup has to be bounded by
    // the stored positions as well as by the count.
    EXPECT_EQ(hv::PianoKeyAt(two, 5, 50, 50).keyIndex, 2);
    EXPECT_EQ(hv::PianoKeyAt(two, 5, 720, 150).keyIndex, 24);
}
