// What a user reads on the keyboard at every octave count and layout: key numbers and note
// names inside their keys, apart from each other and clear of the black keys; marker titles
// inside their markers, in black or white by the marker colour.
#include "BoardPaint.h"
#include "TestHost.h"

#include "keyboard/KeyBoard.h"
#include "keyboard/KeyColours.h"
#include "keyboard/KeyboardGeometry.h"
#include "settings/Prefs.h"
#include "theory/Numbers.h"

#include <QDir>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

struct Layout {
    const char* name;
    int affichage;
    bool malletPianoOrder;
};

constexpr Layout kLayouts[] = {
    {"piano", 0, true},
    {"mallet_C_order", 1, true},
    {"mallet_F_order", 1, false},
};

class LabelBoard {
public:
    LabelBoard(const Layout& layout, int octaves) : board(prefs), shown(board)
    {
        hv::ResetDisplayAndSoundSettings(prefs);
        prefs.Pref_HVBackGroundColor = hv::RgbColor(0xE6E6E6);
        prefs.Pref_VibHVKeyColor = hv::RgbColor(0xFFFFFF);
        prefs.Pref_VibKeyUseWoodOrColor = 1;
        prefs.Pref_MalletDisplayAsAPiano = layout.malletPianoOrder;
        board.resize(810, 200);
        KeyboardLook look;
        look.TabColor = prefs.Pref_TabColor;
        board.SetLook(look);
        shown.Octaves(octaves);
        shown.Layout(layout.affichage);
        shown.PianoOrder(layout.malletPianoOrder);
        // Flats give the widest titles ("D♭").
        shown.Key(1, true);
        board.SetDrawingOn(true);
        shown.Degrees(QStringLiteral("1,2,3,4,5,6,7,8,9,10,11,12"));
    }

    void Paint() { PaintBoard(board); }
    void SaveForReview(const QString& name) const
    {
        SaveBoardForReview(board, QStringLiteral("labels_") + name);
    }

    Prefs prefs;
    KeyBoard board;
    TestSelection shown;
};

std::vector<KeyText> TextsOf(const KeyBoard& board, KeyText::Kind kind)
{
    std::vector<KeyText> found;
    for (const KeyText& t : board.Shown().texts) {
        if (t.kind == kind)
            found.push_back(t);
    }
    return found;
}

bool IsNatural(int key, hv::KeyOrder order)
{
    const auto& naturals = hv::NaturalOffsets(order);
    return std::find(naturals.begin(), naturals.end(), (key - 1) % 12 + 1) != naturals.end();
}

} // namespace

TEST(KeyboardLabels, FitTheirKeysAtEveryOctaveCountAndLayout)
{
    for (const Layout& layout : kLayouts) {
        for (int octaves = 2; octaves <= 5; ++octaves) {
            SCOPED_TRACE(std::string(layout.name) + " " + std::to_string(octaves) + " octaves");
            LabelBoard b(layout, octaves);
            b.Paint();
            b.SaveForReview(QStringLiteral("%1_%2").arg(QLatin1String(layout.name)).arg(octaves));
            const KeyBoard& board = b.board;
            const hv::KeyboardGeometry& geo = board.Shown().geometry;
            const int keys = octaves * 12 + 1;

            for (const KeyText::Kind kind : {KeyText::Kind::KeyNumber, KeyText::Kind::NoteName}) {
                const std::vector<KeyText> labels = TextsOf(board, kind);
                // A label on every key, but for the names of the piano's black keys at 5 octaves:
                // their light faces, 5 pixels wide inside the outline, hold no readable name.
                const bool namesLeftOffBlackKeys
                    = layout.affichage == 0 && octaves == 5 && kind == KeyText::Kind::NoteName;
                ASSERT_EQ(static_cast<int>(labels.size()), namesLeftOffBlackKeys ? octaves * 7 + 1 : keys);
                for (std::size_t i = 0; i < labels.size(); ++i) {
                    EXPECT_TRUE(board.rect().contains(labels[i].rect)) << "key " << labels[i].key;
                    for (std::size_t j = i + 1; j < labels.size(); ++j)
                        EXPECT_FALSE(labels[i].rect.intersects(labels[j].rect))
                            << "keys " << labels[i].key << " and " << labels[j].key;
                }
                // On the piano, no black key hides a white key's label.
                if (layout.affichage != 0)
                    continue;
                for (const KeyText& label : labels) {
                    if (!IsNatural(label.key, hv::KeyOrder::FromC))
                        continue;
                    for (const int left : geo.TabBlackKeysPos)
                        EXPECT_FALSE(label.rect.intersects(
                            QRect(left, geo.OffSetV, geo.KeyWidthBlack, geo.KeyHeightBlack)))
                            << "key " << label.key;
                }
            }

            // Every title lies inside its marker: the marker colour surrounds it on both sides.
            const QImage& pic = board.OffPic();
            const std::vector<KeyText> titles = TextsOf(board, KeyText::Kind::Title);
            EXPECT_EQ(titles.size(), 12u);
            for (const KeyText& title : titles) {
                const QColor marker = board.Shown().keys[static_cast<std::size_t>(title.key)].mycolor;
                const QRect r = title.rect;
                for (const QPoint p : {QPoint(r.left() - 1, r.top()), QPoint(r.right() + 1, r.top()),
                                       QPoint(r.left() - 1, r.bottom()), QPoint(r.right() + 1, r.bottom())})
                    EXPECT_EQ(pic.pixelColor(p), marker)
                        << "title of key " << title.key << " at " << p.x() << "," << p.y();
            }
        }
    }
}

TEST(KeyboardLabels, NumbersOnBlackKeysAreLight)
{
    for (int octaves : {2, 5}) {
        LabelBoard b(kLayouts[0], octaves);
        b.Paint();
        for (const KeyText& label : TextsOf(b.board, KeyText::Kind::KeyNumber)) {
            if (IsNatural(label.key, hv::KeyOrder::FromC))
                continue;
            int lightest = 0;
            for (int y = label.rect.top(); y <= label.rect.bottom(); ++y)
                for (int x = label.rect.left(); x <= label.rect.right(); ++x)
                    lightest = std::max(lightest, b.board.OffPic().pixelColor(x, y).lightness());
            EXPECT_GT(lightest, 180) << "key " << label.key << " at " << octaves << " octaves";
        }
    }
}

TEST(KeyboardLabels, TitleTextStandsOutOnEveryDefaultDegreeColour)
{
    Prefs prefs;
    hv::ResetDisplayAndSoundSettings(prefs);
    const QColor black(0, 0, 0);
    const QColor white(0xFF, 0xFF, 0xFF);
    // Default degree colours 0 to 12 and the text each needs.
    const QColor expected[13]
        = {white, black, black, black, black, black, white, black, black, black, black, white, white};
    ASSERT_EQ(prefs.Pref_TabColor.size(), 13);
    for (int k = 0; k < 13; ++k)
        EXPECT_EQ(hv::MarkerTextColour(prefs.Pref_TabColor[k]), expected[k]) << "degree colour " << k;

    // Painted: the title on the blue marker (degree 6, key 7 in D flat) has white in it.
    LabelBoard b(kLayouts[0], 2);
    b.Paint();
    for (const KeyText& title : TextsOf(b.board, KeyText::Kind::Title)) {
        const QColor marker = b.board.Shown().keys[static_cast<std::size_t>(title.key)].mycolor;
        bool hasText = false;
        for (int y = title.rect.top(); y <= title.rect.bottom(); ++y)
            for (int x = title.rect.left(); x <= title.rect.right(); ++x)
                hasText = hasText || b.board.OffPic().pixelColor(x, y) == hv::MarkerTextColour(marker);
        EXPECT_TRUE(hasText) << "key " << title.key;
    }
}

// From the smallest window to a wide one, at every octave count: no key number, note name or
// title runs over its key, and a dark note name on a black piano key stays on the key's light
// face, inside its outline.
TEST(KeyboardLabels, NoTextOverrunsItsKeyAtAnyWidth)
{
    for (const Layout& layout : kLayouts) {
        for (const int width : {760, 810, 1160, 1560}) {
            for (int octaves = 2; octaves <= 5; ++octaves) {
                // Titles as note names, interval names and order numbers.
                for (int mode = 1; mode <= 3; ++mode) {
                    SCOPED_TRACE(std::string(layout.name) + " " + std::to_string(octaves) + " octaves, "
                                 + std::to_string(width) + " wide, marker mode " + std::to_string(mode));
                    LabelBoard b(layout, octaves);
                    b.shown.Mode(mode);
                    b.board.resize(width, 200);
                    b.Paint();
                    const hv::KeyboardGeometry& geo = b.board.Shown().geometry;
                    const hv::KeyOrder order
                        = layout.malletPianoOrder ? hv::KeyOrder::FromC : hv::KeyOrder::FromF;
                    for (const KeyText& text : b.board.Shown().texts) {
                        QRect key = b.board.KeyArea(text.key);
                        const bool blackPianoName = layout.affichage == 0
                            && text.kind == KeyText::Kind::NoteName && !IsNatural(text.key, order);
                        if (blackPianoName)
                            key.adjust(5, 0, -6, 0); // inside the face's outline
                        else if (!IsNatural(text.key, order))
                            key.setWidth(geo.KeyWidthBlack);
                        EXPECT_TRUE(key.contains(text.rect))
                            << "key " << text.key << " kind " << static_cast<int>(text.kind) << " text "
                            << text.rect.x() << "+" << text.rect.width() << " key " << key.x() << "+"
                            << key.width();
                    }
                }
            }
        }
    }
}
