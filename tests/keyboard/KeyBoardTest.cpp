// The keyboard view drawn off screen: its geometry, markers and their colours, the blink, the
// pressed keys, the hit test through the view, and MIDI marking.
#include "keyboard/KeyBoard.h"

#include "BoardPaint.h"
#include "TestHost.h"

#include "keyboard/Instruments.h"
#include "keyboard/MarkerPlan.h"
#include "settings/Prefs.h"
#include "theory/Numbers.h"
#include "widgets/WoodLoader.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The reset runs first because it would overwrite the values set after it. The piano's first MIDI
// note is left as the reset gives it, 35, so piano key n sounds note 35 + n.
Prefs LaunchPrefs()
{
    Prefs prefs;
    hv::ResetDisplayAndSoundSettings(prefs);
    prefs.Pref_HVBackGroundColor = hv::RgbColor(0xE6E6E6);
    prefs.Pref_VibHVKeyColor = hv::RgbColor(0xFFFFFF);
    prefs.Pref_VibFirstMidiNote = 40;
    prefs.Pref_VibHVKeyWood = 6;
    prefs.Pref_VibKeyUseWoodOrColor = 1;
    // False is the mallet order that starts at F. The selection model itself starts with true, so
    // the fixture has to hand this value over.
    prefs.Pref_MalletDisplayAsAPiano = false;
    return prefs;
}

// Degree colours that no other part of the drawing uses.
QList<QColor> MarkerColours()
{
    // Entry 0 only fills the place before degree 1, so that degree d can use index d. Each degree
    // gets its own colour: degree 5 is (50, 150, 125) and degree 12 is (120, 80, 160), all within
    // 0 to 255.
    QList<QColor> colours{QColor(0, 0, 0)};
    for (int k = 1; k <= 12; ++k)
        colours.append(QColor(10 * k, 200 - 10 * k, 100 + 5 * k));
    return colours;
}

class KeyBoardFixture : public ::testing::Test {
protected:
    KeyBoardFixture() : board(prefs), shown(board)
    {
        // The pixel positions in the tests follow from this size and the octave count. Changing it
        // means working them out again.
        board.resize(810, 200);
        shown.PianoOrder(prefs.Pref_MalletDisplayAsAPiano);
        board.SetDrawingOn(true);
        // A fresh look keeps its default selection colour, which the blink test compares with.
        // Only the degree colours are replaced.
        KeyboardLook look;
        look.TabColor = colours;
        board.SetLook(look);
        // A blinking marker loses its colour on every other paint, so colour checks need the blink
        // off unless a test asks for it.
        shown.Blink(hv::kNoBlinkingNote);
        shown.Degrees(QStringLiteral("1,5,8"));
    }

    void Paint(qreal ratio = 1.0) { PaintBoard(board, ratio); }

    // Takes widget coordinates and scales them to image pixels, so the same point works at each
    // pixel ratio: (20, 150) reads pixel (40, 300) at ratio 2.
    QColor At(int x, int y) const
    {
        const QImage& pic = board.OffPic();
        const qreal r = pic.devicePixelRatio();
        return pic.pixelColor(hv::Int(x * r), hv::Int(y * r));
    }

    void SaveForReview(const QString& name) const { SaveBoardForReview(board, name); }

    // A point inside a marker's coloured shape and clear of its centred title.
    QPoint MarkerSample(int n) const
    {
        // The coloured shape reaches a little beyond the stored rectangle, so the sample is taken
        // just left of it, halfway down. For the white C, with x 17, y 115 and height 60, that is
        // (13, 145). The rectangle comes from the last paint, so paint again after any change of
        // size or layout.
        const Key& key = board.Shown().keys.at(static_cast<std::size_t>(n));
        const int x = key.IsWhite ? key.x - 4 : key.x - 1;
        return {x, key.y + key.height / 2};
    }

    // Members are built in this order: board is constructed from prefs and shown from board, so
    // neither may move ahead of what it uses. Tests change prefs later and the next paint picks
    // the change up.
    Prefs prefs = LaunchPrefs();
    const QList<QColor> colours = MarkerColours();
    KeyBoard board;
    TestSelection shown;

    // The MIDI note a click on the middle of key n plays.
    int NoteAtKey(int n)
    {
        // The click goes through the real hit test and so also sets keyClicked. A test that checks
        // keyClicked should not call this in between.
        const Key& key = board.Shown().keys.at(static_cast<std::size_t>(n));
        return board.ClickKey(key.x + key.width / 2, key.y + key.height / 2);
    }
};

} // namespace

TEST(KeyBoardDefaults, NewViewAndInit)
{
    Prefs prefs = LaunchPrefs();
    KeyBoard board(prefs);
    const hv::SelectionModel model;
    EXPECT_EQ(board.Shown().keyClicked, -1);
    EXPECT_EQ(model.Plan().KeySelected, -1);
    EXPECT_EQ(model.Current().octave, 1);
    EXPECT_EQ(model.Current().octaveCount, 2);
    EXPECT_EQ(KeyboardLook().SelectionColor, QColor(0xFF, 0, 0));
    EXPECT_EQ(model.Current().markerMode, 1);
    EXPECT_TRUE(model.Current().malletPianoOrder);
    EXPECT_TRUE(board.Shown().midiKeysHeld.isEmpty());
    // Twelve degrees plus the entry at index 0.
    EXPECT_EQ(KeyboardLook().TabColor.size(), 13);
    // Before any paint every point is on no key.
    EXPECT_EQ(board.ClickKey(100, 100), -1);
}

TEST_F(KeyBoardFixture, PianoPaintStoresGeometryAndMarkers)
{
    // The plan and the window's voicing state come with the inputs, before any paint.
    EXPECT_EQ(shown.MarkedKeys(), QStringLiteral("1,5,8"));
    // The spy is attached after the fixture has set its inputs, so it counts only what the paint
    // itself would announce.
    QSignalSpy told(&shown.model, &hv::SelectionModel::Changed);
    Paint();
    // Two octaves and the closing C give 2 * 7 + 1 = 15 white keys. At 53 pixels each, seven make
    // 371 and fifteen make 795. The 15 pixels left of 810, halved and rounded down, give the
    // offset of 7.
    EXPECT_EQ(board.Shown().geometry.NbWKeys, 15);
    EXPECT_EQ(board.Shown().geometry.OctaveWidth, 371);
    EXPECT_EQ(board.Shown().geometry.OffSetH, 7);
    // Keys count from 1, so the 2 * 12 + 1 = 25 keys need 26 entries and entry 0 stands for no
    // key.
    EXPECT_EQ(board.Shown().keys.size(), 26u);
    EXPECT_EQ(NoteAtKey(1), prefs.Pref_FirstMidiNote + 1);
    EXPECT_EQ(shown.MarkedKeys(), QStringLiteral("1,5,8"));
    EXPECT_EQ(shown.Plan().FirstKeyVisible, 1);
    EXPECT_EQ(board.height(), 200);
    EXPECT_EQ(told.count(), 0); // a paint only reads the plan

    // White key C: the marker sits under the black keys, 10 pixels in from each side.
    const Key& c = board.Shown().keys[1];
    EXPECT_TRUE(c.IsWhite);
    // The key's left edge is at 7, so 7 + 10 = 17, and the width is 53 - 2 * 10 = 33.
    EXPECT_EQ(c.x, 17);
    EXPECT_EQ(c.y, 115);
    EXPECT_EQ(c.width, 33);
    EXPECT_EQ(c.height, 60);
    EXPECT_EQ(c.name, QStringLiteral("C"));
    // Black key C sharp.
    const Key& cs = board.Shown().keys[2];
    EXPECT_FALSE(cs.IsWhite);
    EXPECT_EQ(cs.x, 50);
    EXPECT_EQ(cs.y, 30);

    // The same notes an octave up, from key 13 on, stay unmarked because octave 1 is selected.
    for (int n = 1; n <= 25; ++n)
        EXPECT_EQ(board.Shown().keys[static_cast<std::size_t>(n)].Visible, n == 1 || n == 5 || n == 8) << n;
}

TEST_F(KeyBoardFixture, MarkersShowTheirDegreeColourAtEveryPixelRatio)
{
    // Every degree of the chromatic list in D: degree d lies on key d + 2 with colour d.
    shown.Key(2);
    // Degree 1 is on key 3 and degree 12 on key 14, so the list crosses into the next octave at
    // key 13.
    shown.Degrees(QStringLiteral("1,2,3,4,5,6,7,8,9,10,11,12"));
    for (const qreal ratio : {1.0, 2.0}) {
        Paint(ratio);
        EXPECT_EQ(board.OffPic().devicePixelRatio(), ratio);
        EXPECT_EQ(board.OffPic().width(), hv::Int(810 * ratio));
        for (int degree = 1; degree <= 12; ++degree) {
            const QPoint p = MarkerSample(degree + 2);
            EXPECT_EQ(At(p.x(), p.y()), colours[degree]) << "degree " << degree << " ratio " << ratio;
        }
        // Keys outside the list show no marker colour.
        for (const int key : {1, 2, 15, 25}) {
            const QPoint plain = MarkerSample(key);
            EXPECT_FALSE(colours.mid(1).contains(At(plain.x(), plain.y()))) << key;
        }
        SaveForReview(QStringLiteral("piano_D_chromatic_ratio%1").arg(ratio));
    }
}

TEST_F(KeyBoardFixture, ChosenNoteBlinksAndKeepsItsOutline)
{
    // The blinking note counts from 0 at C while keys count from 1, so 4 is key 5.
    shown.Blink(4); // E in C, octave 1
    std::vector<bool> lit;
    for (int i = 0; i < 4; ++i) {
        Paint();
        const QPoint marker = MarkerSample(5);
        EXPECT_EQ(shown.Plan().KeySelected, 5);
        lit.push_back(At(marker.x(), marker.y()) == colours[5]);
        // The selection outline runs along the key's left edge on every paint.
        const int left = board.Shown().geometry.TabWhiteKeysPos[2];
        // White key positions count from 0, so E is entry 2. At y 150 the point is below the black
        // keys, which do not cover the edge there.
        EXPECT_EQ(At(left, 150), KeyboardLook().SelectionColor);
    }
    // Each paint turns the blink over. The checks compare paints with one another, so they hold
    // whether the first one is lit or dark.
    EXPECT_NE(lit[0], lit[1]);
    EXPECT_EQ(lit[0], lit[2]);
    EXPECT_EQ(lit[1], lit[3]);
}

TEST_F(KeyBoardFixture, OrderNumbersRunFromTheLowestKey)
{
    // The list is out of order on purpose: numbering by place in the list would give key 8 the 1,
    // while numbering by key gives it the 3.
    shown.Mode(3);
    shown.Degrees(QStringLiteral("8,1,5"));
    Paint();
    EXPECT_EQ(board.Shown().keys[1].name, QStringLiteral("1"));
    EXPECT_EQ(board.Shown().keys[5].name, QStringLiteral("2"));
    EXPECT_EQ(board.Shown().keys[8].name, QStringLiteral("3"));
}

TEST_F(KeyBoardFixture, CloseVoicingAndDegreesOutOfRange)
{
    // Close voicing brings each degree down an octave: 13, 17, 20 and 24 become keys 1, 5, 8 and
    // 12. The separate source list holds 15, which is above 12 and sets the flag for a degree
    // above the octave.
    shown.CloseVoicing(true);
    shown.Degrees(QStringLiteral("13,17,20,24"));
    shown.VoicingSource(QStringLiteral("1,5,8,15"));
    Paint();
    EXPECT_EQ(shown.MarkedKeys(), QStringLiteral("1,5,8,12"));
    EXPECT_TRUE(shown.Plan().closeVoicing);
    EXPECT_TRUE(shown.Plan().copyHasDegreeAboveOctave);
    EXPECT_FALSE(shown.Plan().inversions.down || shown.Plan().inversions.up);

    // Without close voicing octave 2 adds 12, so 1 becomes 13 and 22 becomes 34. Key 34 is past
    // the 25 keys in view, yet it stays in the list and the paint has to cope with it.
    shown.CloseVoicing(false);
    shown.Octave(2);
    shown.Degrees(QStringLiteral("1,22"));
    Paint();
    EXPECT_TRUE(board.Shown().keys[13].Visible);
    EXPECT_EQ(shown.Plan().FirstKeyVisible, 13);
    EXPECT_EQ(shown.MarkedKeys(), QStringLiteral("13,34"));
}

TEST_F(KeyBoardFixture, MalletMarkersInBothOrders)
{
    shown.Layout(1);
    Paint();
    // The first mallet note is 40, so key 1 sounds 41, an F. C is then key 8, and the C, E and G
    // of the list fall on keys 8, 12 and 15.
    EXPECT_EQ(NoteAtKey(1), 41);
    EXPECT_EQ(shown.MarkedKeys(), QStringLiteral("8,12,15"));
    EXPECT_EQ(board.Shown().keys[1].name, QStringLiteral("F"));
    EXPECT_EQ(board.Shown().keys[25].name, QStringLiteral("F"));
    for (const int key : {8, 12, 15}) {
        const QPoint p = MarkerSample(key);
        // Adding 5 turns an F-ordered key into one counted from C: key 8 gives 13, a C in the next
        // octave, which has the colour of degree 1.
        EXPECT_EQ(At(p.x(), p.y()), colours[hv::ColourIndex(key + 5, 0)]) << key;
    }
    SaveForReview(QStringLiteral("mallet_F_order"));
    // Upper-row marker (F sharp, key 2) is placed inside its bar.
    EXPECT_EQ(board.Shown().keys[2].y, 25);
    EXPECT_EQ(board.Shown().keys[2].width, 42);

    shown.PianoOrder(true);
    Paint();
    EXPECT_EQ(shown.MarkedKeys(), QStringLiteral("1,5,8"));
    EXPECT_EQ(board.Shown().keys[1].name, QStringLiteral("C"));
    EXPECT_EQ(board.Shown().keys[25].name, QStringLiteral("C"));
}

TEST_F(KeyBoardFixture, WoodBarsAndTheirFallbackToTheBarColour)
{
    shown.Layout(1);
    // 0 asks for wood. The bar colour set next is what the bars fall back to when the wood number
    // has no picture.
    prefs.Pref_VibKeyUseWoodOrColor = 0;
    prefs.Pref_VibHVKeyColor = hv::RgbColor(0x336699);
    WoodLoader::Init();
    // Without loaded pictures no number could give a texture, so the cases below would mean
    // nothing.
    ASSERT_FALSE(WoodLoader::PBlobPict().isEmpty());
    // Only numbers from 0 up to the picture count less one are usable. The last case is the first
    // number past the end, where an off-by-one check would slip.
    const struct {
        int wood;
        bool textured;
    } cases[] = {
        {6, true},
        {999, false},
        {-1, false},
        {static_cast<int>(WoodLoader::PBlobPict().size()), false},
    };
    for (const auto& c : cases) {
        prefs.Pref_VibHVKeyWood = c.wood;
        Paint();
        EXPECT_EQ(board.Shown().woodTexture, c.textured) << c.wood;
        // Middle of the second lower bar and of the first upper bar, away from markers and labels.
        const int lower = board.Shown().geometry.TabWhiteKeysPos[1] + 20;
        const int upper = board.Shown().geometry.TabBlackKeysPos[0] + 20;
        // One comparison covers both outcomes: a textured bar must differ from the plain colour
        // and an untextured one must match it.
        EXPECT_EQ(At(lower, 150) == prefs.Pref_VibHVKeyColor, !c.textured) << c.wood;
        EXPECT_EQ(At(upper, 60) == prefs.Pref_VibHVKeyColor, !c.textured) << c.wood;
        if (c.textured)
            SaveForReview(QStringLiteral("mallet_wood"));
    }
}

TEST_F(KeyBoardFixture, NamesGivenByTheWindowTitleTheMarkers)
{
    // Key 1 with flats puts degree 1 on keyboard key 2, which must read D flat and not C sharp.
    shown.Key(1, true);
    Paint();
    EXPECT_EQ(board.Shown().keys[2].name, QStringLiteral("D\u266D"));
}

TEST_F(KeyBoardFixture, NarrowKeysStillPaint)
{
    // Five octaves have 36 white keys, about 3 pixels each at a width of 120. That is less than
    // the 20 pixels a marker leaves free at its sides, so the paint has to survive sizes with no
    // room. Back at 810, 810 / 36 rounds down to 22.
    shown.Octaves(5);
    board.resize(120, 60);
    Paint();
    EXPECT_EQ(board.Shown().keys.size(), 62u);
    board.resize(810, 200);
    Paint();
    EXPECT_EQ(board.Shown().geometry.KeyWidth, 22);
}

TEST_F(KeyBoardFixture, NothingIsDrawnWhileDrawingIsOff)
{
    Paint();
    // QImage shares its data until one copy is written to, so this keeps the old pixels even if a
    // later paint draws into the board's picture.
    const QImage before = board.OffPic();
    board.SetDrawingOn(false);
    shown.Degrees(QStringLiteral("2"));
    Paint();
    EXPECT_EQ(board.OffPic(), before);
}

TEST_F(KeyBoardFixture, ClickKeyGivesMidiNotes)
{
    prefs.Pref_FirstMidiNote = 59;
    Paint();
    // The last white key runs from 7 + 14 * 53 = 749 to 802, so 801 is still on key 25, and 59 +
    // 25 = 84. At the other end x = 7, the left edge itself, is already a miss.
    EXPECT_EQ(board.ClickKey(801, 150), 84);
    EXPECT_EQ(board.Shown().keyClicked, 25);
    EXPECT_EQ(board.ClickKey(7, 150), -1);
    EXPECT_EQ(board.Shown().keyClicked, 25); // a miss leaves it

    shown.Layout(1);
    shown.PianoOrder(false);
    Paint();
    // Counting from F with a first note of 40, F sharp is key 2 and B is key 7, the fourth lower
    // bar.
    EXPECT_EQ(board.ClickKey(40, 50), 42); // F sharp
    EXPECT_EQ(board.ClickKey(170, 150), 47); // B
    shown.PianoOrder(true);
    // With the bars starting at C, 35 makes key 1 sound 36. F sharp is then key 7, and 35 + 7 is
    // again 42.
    prefs.Pref_VibFirstMidiNote = 35;
    Paint();
    EXPECT_EQ(board.ClickKey(200, 50), 42); // F sharp, third accidental
}

TEST_F(KeyBoardFixture, MousePressOnAKeyOnly)
{
    // The hit test needs the geometry of a paint; before one, a press finds no key.
    Paint();
    board.show();
    QSignalSpy down(&board, &KeyBoard::KeyPressed);
    QSignalSpy up(&board, &KeyBoard::KeyReleased);

    QTest::mousePress(&board, Qt::LeftButton, {}, QPoint(3, 150));
    EXPECT_EQ(down.count(), 0);
    // A release with no key pressed must stay silent too, or a listener would get a release
    // without its press.
    QTest::mouseRelease(&board, Qt::LeftButton, {}, QPoint(3, 150));
    EXPECT_EQ(up.count(), 0);

    QTest::mousePress(&board, Qt::LeftButton, {}, QPoint(20, 150));
    ASSERT_EQ(down.count(), 1);
    EXPECT_EQ(down.at(0).at(0).toInt(), 1 + prefs.Pref_FirstMidiNote);
    EXPECT_EQ(board.Shown().keyClicked, 1);
    QTest::mouseRelease(&board, Qt::LeftButton, {}, QPoint(20, 150));
    EXPECT_EQ(up.count(), 1);
    EXPECT_EQ(board.Shown().keyClicked, -1);
}

// One message and the state expected after it. The message holds press or release, note, velocity
// and channel.
struct MidiStep {
    hv::MidiNote received;
    const char* held; // MidiKeyPressed afterwards
    int keyClicked;
};

TEST_F(KeyBoardFixture, HandleMidiEventPressesAndReleases)
{
    // Piano first key 35: note 60 is key 25, 62 key 27.
    const MidiStep steps[] = {
        {{true, 60, 100, 0}, "25", 25},
        // any channel; a second press keeps one entry
        {{true, 60, 90, 1}, "25", 25},
        // one release lets go of both
        {{false, 60, 0, 0}, "", -1},
        {{true, 60, 100, 0}, "25", 25},
        {{true, 62, 100, 0}, "25,27", 27},
        {{false, 62, 0, 15}, "25", -1},
        // never pressed: nothing to remove
        {{false, 61, 64, 0}, "25", -1},
        {{false, 60, 0, 15}, "", -1},
    };
    // The steps share one board, so each expectation includes what earlier steps left held.
    // Releasing 62 clears keyClicked even though key 25 is still down: it does not fall back to
    // the older key.
    for (const MidiStep& s : steps) {
        board.HandleMidiEvent(s.received);
        QStringList held;
        for (const int n : board.Shown().midiKeysHeld)
            held.append(QString::number(n));
        EXPECT_EQ(held.join(','), QString::fromLatin1(s.held)) << "note " << s.received.note;
        EXPECT_EQ(board.Shown().keyClicked, s.keyClicked) << "note " << s.received.note;
    }

    shown.Layout(1); // the mallet first key counts
    board.HandleMidiEvent({true, 42, 100, 0});
    EXPECT_EQ(board.Shown().midiKeysHeld.last(), 2);
}

TEST_F(KeyBoardFixture, HeldKeysStayBoundedWithoutNoteOffs)
{
    // The notes go round seven times and then on to 103, so most are pressed again while held.
    for (int i = 0; i < 1000; ++i)
        board.HandleMidiEvent({true, i % 128, 100, 0});
    EXPECT_EQ(board.Shown().midiKeysHeld.size(), 128);
    // The last note is 103 and its key 103 - 35 = 68. It stands at the end, so pressing a held key
    // moves its entry there; had it kept its place, the end would be 127 - 35 = 92. Notes below
    // the first key are kept as well, with numbers of zero or less.
    EXPECT_EQ(board.Shown().midiKeysHeld.last(), 999 % 128 - prefs.Pref_FirstMidiNote);
    board.HandleMidiEvent({false, 999 % 128, 0, 0});
    EXPECT_EQ(board.Shown().midiKeysHeld.size(), 127);
}

TEST_F(KeyBoardFixture, HeldKeysAreDrawnPressed)
{
    Paint();
    const int x = board.Shown().geometry.TabWhiteKeysPos[1] + 5; // D, away from any black key's zone
    // D is not in the list 1,5,8, so no marker can account for a change of colour at this point.
    const QColor up = At(x, 180);
    board.HandleMidiEvent({true, 3 + prefs.Pref_FirstMidiNote, 100, 0});
    Paint();
    const QColor down = At(x, 180);
    EXPECT_NE(up, down);
    board.HandleMidiEvent({false, 3 + prefs.Pref_FirstMidiNote, 0, 0});
    Paint();
    EXPECT_EQ(At(x, 180), up);
}

TEST(KeyBoardInstruments, ListAndLookup)
{
    Prefs prefs = LaunchPrefs();
    ASSERT_EQ(hv::InstrumentNames().size(), 16);
    EXPECT_EQ(hv::InstrumentProgram(QStringLiteral("Draw Organ")), 17);
    EXPECT_EQ(hv::InstrumentProgram(QStringLiteral("Tubular bells")), 15);
    EXPECT_EQ(hv::InstrumentProgram(QStringLiteral("Accordion")), 22);
    // A name outside the list gives -1, which no listed instrument uses.
    EXPECT_EQ(hv::InstrumentProgram(QStringLiteral("Kazoo")), -1);
    EXPECT_EQ(hv::InstrumentRow(12), 11);
}
