// The keyboard view drawn off screen: its geometry, markers and their colours, the blink, the
// pressed keys, the hit test through the view, and MIDI marking.
#include "BoardPaint.h"
#include "TestHost.h"

#include "keyboard/KeyBoard.h"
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

Prefs LaunchPrefs()
{
    Prefs prefs;
    GuitarModule::Pref_DefaultValues(prefs);
    prefs.Pref_HVBackGroundColor = hv::RgbColor(0xE6E6E6);
    prefs.Pref_VibHVKeyColor = hv::RgbColor(0xFFFFFF);
    prefs.Pref_VibFirstMidiNote = 40;
    prefs.Pref_VibHVKeyWood = 6;
    prefs.Pref_VibKeyUseWoodOrColor = 1;
    prefs.Pref_VibDisplayAsAPiano = false;
    return prefs;
}

// Degree colours that no other part of the drawing uses.
QList<QColor> MarkerColours()
{
    QList<QColor> colours{QColor(0, 0, 0)};
    for (int k = 1; k <= 12; ++k)
        colours.append(QColor(10 * k, 200 - 10 * k, 100 + 5 * k));
    return colours;
}

class KeyBoardFixture : public ::testing::Test {
protected:
    KeyBoardFixture() : board(prefs)
    {
        board.resize(810, 200);
        board.SetHost(&host);
        board.SetMalletPianoOrder(prefs.Pref_VibDisplayAsAPiano);
        board.SetDrawingOn(true);
        KeyboardLook look;
        look.TabColor = MarkerColours();
        board.SetLook(look);
        board.SetBlinkingNote(hv::kNoBlinkingNote);
        board.ShowDegrees(QStringLiteral("1,5,8"));
    }

    void Paint(qreal ratio = 1.0) { PaintBoard(board, ratio); }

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
        const Key& key = board.Keys().at(static_cast<std::size_t>(n));
        const int x = key.IsWhite ? key.x - 4 : key.x - 1;
        return {x, key.y + key.height / 2};
    }

    Prefs prefs = LaunchPrefs();
    TestHost host;
    KeyBoard board;
};

} // namespace

TEST(KeyBoardDefaults, NewViewAndInit)
{
    Prefs prefs = LaunchPrefs();
    KeyBoard board(prefs);
    EXPECT_EQ(board.KeyClicked(), -1);
    EXPECT_EQ(board.KeySelected(), -1);
    EXPECT_EQ(board.OctaveSelected(), 1);
    EXPECT_EQ(board.NbOctaves(), 2);
    EXPECT_EQ(board.Velocity(), 127);
    EXPECT_EQ(board.SelectionColor(), QColor(0xFF, 0, 0));
    EXPECT_EQ(board.Note_Degree_Order(), 1);
    EXPECT_TRUE(board.DisplayVibAsAPiano());
    EXPECT_TRUE(board.MidiKeyPressed().isEmpty());
    EXPECT_EQ(board.TabColor().size(), 13);
    // Before any paint every point is on no key.
    EXPECT_EQ(board.ClickKey(100, 100), -1);
}

TEST_F(KeyBoardFixture, PianoPaintStoresGeometryAndMarkers)
{
    // The plan and the window's voicing state come with the inputs, before any paint.
    EXPECT_EQ(board.TabNoteToShow().join(','), QStringLiteral("1,5,8"));
    const int told = host.calls["VoicingStateChanged"];
    EXPECT_GT(told, 0);
    Paint();
    EXPECT_EQ(board.Geometry().NbWKeys, 15);
    EXPECT_EQ(board.Geometry().OctaveWidth, 371);
    EXPECT_EQ(board.Geometry().OffSetH, 7);
    EXPECT_EQ(board.Keys().size(), 26u);
    EXPECT_EQ(board.FirstMidiNote(), prefs.Pref_FirstMidiNote);
    EXPECT_EQ(board.TabNoteToShow().join(','), QStringLiteral("1,5,8"));
    EXPECT_EQ(board.FirstKeyVisible(), 1);
    EXPECT_EQ(board.HVHeight(), 200);
    EXPECT_EQ(host.calls["VoicingStateChanged"], told); // a paint only reads the plan

    // White key C: the marker sits under the black keys, 10 pixels in from each side.
    const Key& c = board.Keys()[1];
    EXPECT_TRUE(c.IsWhite);
    EXPECT_EQ(c.x, 17);
    EXPECT_EQ(c.y, 115);
    EXPECT_EQ(c.width, 33);
    EXPECT_EQ(c.height, 60);
    EXPECT_EQ(c.name, QStringLiteral("C"));
    // Black key C sharp.
    const Key& cs = board.Keys()[2];
    EXPECT_FALSE(cs.IsWhite);
    EXPECT_EQ(cs.x, 50);
    EXPECT_EQ(cs.y, 30);

    for (int n = 1; n <= 25; ++n)
        EXPECT_EQ(board.Keys()[static_cast<std::size_t>(n)].Visible, n == 1 || n == 5 || n == 8) << n;
}

TEST_F(KeyBoardFixture, MarkersShowTheirDegreeColourAtEveryPixelRatio)
{
    // Every degree of the chromatic list in D: degree d lies on key d + 2 with colour d.
    board.SetKey(2);
    host.tonalite = 2;
    board.ShowDegrees(QStringLiteral("1,2,3,4,5,6,7,8,9,10,11,12"));
    for (const qreal ratio : {1.0, 2.0}) {
        Paint(ratio);
        EXPECT_EQ(board.OffPic().devicePixelRatio(), ratio);
        EXPECT_EQ(board.OffPic().width(), hv::Int(810 * ratio));
        for (int degree = 1; degree <= 12; ++degree) {
            const QPoint p = MarkerSample(degree + 2);
            EXPECT_EQ(At(p.x(), p.y()), board.TabColor()[degree]) << "degree " << degree << " ratio " << ratio;
        }
        // Keys outside the list show no marker colour.
        for (const int key : {1, 2, 15, 25}) {
            const QPoint plain = MarkerSample(key);
            EXPECT_FALSE(board.TabColor().mid(1).contains(At(plain.x(), plain.y()))) << key;
        }
        SaveForReview(QStringLiteral("piano_D_chromatic_ratio%1").arg(ratio));
    }
}

TEST_F(KeyBoardFixture, ChosenNoteBlinksAndKeepsItsOutline)
{
    board.SetBlinkingNote(4); // E in C, octave 1
    std::vector<bool> shown;
    for (int i = 0; i < 4; ++i) {
        Paint();
        const QPoint marker = MarkerSample(5);
        EXPECT_EQ(board.KeySelected(), 5);
        shown.push_back(At(marker.x(), marker.y()) == board.TabColor()[5]);
        // The selection outline runs along the key's left edge on every paint.
        const int left = board.Geometry().TabWhiteKeysPos[2];
        EXPECT_EQ(At(left, 150), board.SelectionColor());
    }
    EXPECT_NE(shown[0], shown[1]);
    EXPECT_EQ(shown[0], shown[2]);
    EXPECT_EQ(shown[1], shown[3]);
}

TEST_F(KeyBoardFixture, OrderNumbersRunFromTheLowestKey)
{
    board.SetMarkerMode(3);
    board.ShowDegrees(QStringLiteral("8,1,5"));
    Paint();
    EXPECT_EQ(board.Keys()[1].name, QStringLiteral("1"));
    EXPECT_EQ(board.Keys()[5].name, QStringLiteral("2"));
    EXPECT_EQ(board.Keys()[8].name, QStringLiteral("3"));
}

TEST_F(KeyBoardFixture, CloseVoicingAndDegreesOutOfRange)
{
    board.SetCloseVoicing(true);
    board.ShowDegrees(QStringLiteral("13,17,20,24"));
    board.SetVoicingSource(QStringLiteral("1,5,8,15"));
    Paint();
    EXPECT_EQ(board.TabNoteToShow().join(','), QStringLiteral("1,5,8,12"));
    EXPECT_TRUE(host.lastCloseVoicing);
    EXPECT_TRUE(host.lastCopyAboveOctave);

    board.SetCloseVoicing(false);
    board.SetOctaveSelected(2);
    board.ShowDegrees(QStringLiteral("1,22"));
    Paint();
    EXPECT_TRUE(board.Keys()[13].Visible);
    EXPECT_EQ(board.FirstKeyVisible(), 13);
    EXPECT_EQ(board.TabNoteToShow().join(','), QStringLiteral("13,34"));
}

TEST_F(KeyBoardFixture, MalletMarkersInBothOrders)
{
    board.SetLayout(1);
    Paint();
    EXPECT_FALSE(board.DisplayVibAsAPiano());
    EXPECT_EQ(board.FirstMidiNote(), 40);
    EXPECT_EQ(board.TabNoteToShow().join(','), QStringLiteral("8,12,15"));
    EXPECT_EQ(board.Keys()[1].name, QStringLiteral("F"));
    EXPECT_EQ(board.Keys()[25].name, QStringLiteral("F"));
    for (const int key : {8, 12, 15}) {
        const QPoint p = MarkerSample(key);
        EXPECT_EQ(At(p.x(), p.y()), board.TabColor()[hv::ColourIndex(key + 5, 0)]) << key;
    }
    SaveForReview(QStringLiteral("mallet_F_order"));
    // Upper-row marker (F sharp, key 2) is placed inside its bar.
    EXPECT_EQ(board.Keys()[2].y, 25);
    EXPECT_EQ(board.Keys()[2].width, 42);

    prefs.Pref_VibDisplayAsAPiano = true;
    Paint();
    EXPECT_EQ(board.TabNoteToShow().join(','), QStringLiteral("1,5,8"));
    EXPECT_EQ(board.Keys()[1].name, QStringLiteral("C"));
    EXPECT_EQ(board.Keys()[25].name, QStringLiteral("C"));
}

TEST_F(KeyBoardFixture, WoodBarsAndTheirFallbackToTheBarColour)
{
    board.SetLayout(1);
    prefs.Pref_VibKeyUseWoodOrColor = 0;
    prefs.Pref_VibHVKeyColor = hv::RgbColor(0x336699);
    WoodLoader::Init();
    ASSERT_FALSE(WoodLoader::PBlobPict().isEmpty());
    const struct { int wood; bool textured; } cases[] = {
        {6, true}, {999, false}, {-1, false}, {static_cast<int>(WoodLoader::PBlobPict().size()), false},
    };
    for (const auto& c : cases) {
        prefs.Pref_VibHVKeyWood = c.wood;
        Paint();
        EXPECT_EQ(board.HasWoodTexture(), c.textured) << c.wood;
        // Middle of the second lower bar and of the first upper bar, away from markers and labels.
        const int lower = board.Geometry().TabWhiteKeysPos[1] + 20;
        const int upper = board.Geometry().TabBlackKeysPos[0] + 20;
        EXPECT_EQ(At(lower, 150) == prefs.Pref_VibHVKeyColor, !c.textured) << c.wood;
        EXPECT_EQ(At(upper, 60) == prefs.Pref_VibHVKeyColor, !c.textured) << c.wood;
        if (c.textured)
            SaveForReview(QStringLiteral("mallet_wood"));
    }
}

TEST_F(KeyBoardFixture, PaintThatThrowsLeavesTheViewAbleToPaint)
{
    host.throwOnNames = true;
    EXPECT_THROW(Paint(), std::runtime_error);
    EXPECT_FALSE(board.IsRefreshing());
    host.throwOnNames = false;
    Paint();
    EXPECT_EQ(board.Keys()[1].name, QStringLiteral("C"));
}

TEST_F(KeyBoardFixture, NarrowKeysStillPaint)
{
    board.SetNbOctaves(5);
    board.resize(120, 60);
    Paint();
    EXPECT_EQ(board.Keys().size(), 62u);
    board.resize(810, 200);
    Paint();
    EXPECT_EQ(board.Geometry().KeyWidth, 22);
}

TEST_F(KeyBoardFixture, NothingIsDrawnWhileDrawingIsOff)
{
    Paint();
    const QImage before = board.OffPic();
    board.SetDrawingOn(false);
    board.ShowDegrees(QStringLiteral("2"));
    Paint();
    EXPECT_EQ(board.OffPic(), before);
}

TEST_F(KeyBoardFixture, ClickKeyGivesMidiNotes)
{
    prefs.Pref_FirstMidiNote = 59;
    Paint();
    EXPECT_EQ(board.ClickKey(801, 150), 84);
    EXPECT_EQ(board.KeyClicked(), 25);
    EXPECT_EQ(board.ClickKey(7, 150), -1);
    EXPECT_EQ(board.KeyClicked(), 25); // a miss leaves it

    board.SetLayout(1);
    prefs.Pref_VibDisplayAsAPiano = false;
    Paint();
    EXPECT_EQ(board.ClickKey(40, 50), 42);   // F sharp
    EXPECT_EQ(board.ClickKey(170, 150), 47); // B
    prefs.Pref_VibDisplayAsAPiano = true;
    prefs.Pref_VibFirstMidiNote = 35;
    Paint();
    EXPECT_EQ(board.ClickKey(200, 50), 42);  // F sharp, third accidental
}

TEST_F(KeyBoardFixture, MousePressOnAKeyOnly)
{
    Paint();
    board.show();
    QSignalSpy down(&board, &KeyBoard::MouseDown);
    QSignalSpy up(&board, &KeyBoard::MouseUp);

    QTest::mousePress(&board, Qt::LeftButton, {}, QPoint(3, 150));
    EXPECT_EQ(board.NoteToPlay(), -1);
    EXPECT_EQ(down.count(), 0);
    QTest::mouseRelease(&board, Qt::LeftButton, {}, QPoint(3, 150));
    EXPECT_EQ(up.count(), 0);

    QTest::mousePress(&board, Qt::LeftButton, {}, QPoint(20, 150));
    EXPECT_EQ(board.NoteToPlay(), 1 + prefs.Pref_FirstMidiNote);
    EXPECT_EQ(down.count(), 1);
    EXPECT_EQ(board.KeyClicked(), 1);
    QTest::mouseRelease(&board, Qt::LeftButton, {}, QPoint(20, 150));
    EXPECT_EQ(up.count(), 1);
    EXPECT_EQ(board.KeyClicked(), -1);
}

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
        {{true, 60, 90, 1}, "25", 25},   // any channel; a second press keeps one entry
        {{false, 60, 0, 0}, "", -1},     // one release lets go of both
        {{true, 60, 100, 0}, "25", 25},
        {{true, 62, 100, 0}, "25,27", 27},
        {{false, 62, 0, 15}, "25", -1},
        {{false, 61, 64, 0}, "25", -1},  // never pressed: nothing to remove
        {{false, 60, 0, 15}, "", -1},
    };
    for (const MidiStep& s : steps) {
        board.HandleMidiEvent(s.received);
        QStringList held;
        for (const int n : board.MidiKeyPressed())
            held.append(QString::number(n));
        EXPECT_EQ(held.join(','), QString::fromLatin1(s.held)) << "note " << s.received.note;
        EXPECT_EQ(board.KeyClicked(), s.keyClicked) << "note " << s.received.note;
    }

    board.SetLayout(1); // the mallet first key counts
    board.HandleMidiEvent({true, 42, 100, 0});
    EXPECT_EQ(board.MidiKeyPressed().last(), 2);
}

TEST_F(KeyBoardFixture, HeldKeysStayBoundedWithoutNoteOffs)
{
    for (int i = 0; i < 1000; ++i)
        board.HandleMidiEvent({true, i % 128, 100, 0});
    EXPECT_EQ(board.MidiKeyPressed().size(), 128);
    EXPECT_EQ(board.MidiKeyPressed().last(), 999 % 128 - prefs.Pref_FirstMidiNote);
    board.HandleMidiEvent({false, 999 % 128, 0, 0});
    EXPECT_EQ(board.MidiKeyPressed().size(), 127);
}

TEST_F(KeyBoardFixture, HeldKeysAreDrawnPressed)
{
    Paint();
    const int x = board.Geometry().TabWhiteKeysPos[1] + 5; // D, away from any black key's zone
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
    KeyBoard board(prefs);
    board.HVInitInstrument();
    ASSERT_EQ(board.InstrumentName().size(), 16);
    EXPECT_EQ(board.HVGetInstrumentValueFromName(QStringLiteral("Draw Organ")), 17);
    EXPECT_EQ(board.HVGetInstrumentValueFromName(QStringLiteral("Tubular bells")), 15);
    EXPECT_EQ(board.HVGetInstrumentValueFromName(QStringLiteral("Accordion")), 22);
    EXPECT_EQ(board.HVGetInstrumentValueFromName(QStringLiteral("Kazoo")), -1);
    EXPECT_EQ(board.InstrumentValue().indexOf(12), 11);
}
