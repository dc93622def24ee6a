// The piano layout: white keys as rounded rectangles, shaded black keys between them.
#include "keyboard/KeyBoard.h"
#include "keyboard/KeyColours.h"
#include "keyboard/KeyTexts.h"
#include "keyboard/MarkerPlan.h"
#include "keyboard/PaintOps.h"
#include "settings/Prefs.h"
#include "theory/Numbers.h"

#include <QPainter>

namespace {

// Paints the piano and, during the same walk over the keys, places their markers and queues their
// labels as the flags in pass_ ask. DisplayAsAPiano goes octave by octave and hands each key to
// one of two helpers, which work out its position from geometry_ and its index n, counted from 1.
// That index ties together the picture, the entry in keys_, the pressed state and the selection.
// BuildPianoPictures must have run for the current geometry_ first, because the helpers draw its
// pictures and the black keys' markers take their size from one.
constexpr int kBlackKeyPictureCut = 10; // rows cut from the top of the black-key gradient
constexpr int kPressedBlackKeyShift = 5;

} // namespace

// The pictures depend on the key sizes and on the pixel ratio of bare_, so a change to either
// calls for building them again. Each black picture is KeyWidthBlack - 8 wide to match the face
// that Sub_DrawBlackKey fills from x + 4.
void KeyBoard::BuildPianoPictures()
{
    const qreal ratio = bare_.devicePixelRatio();
    const hv::KeyboardGeometry& g = geometry_;
    blackKeyPic_ = hv::KeyPicture(g.KeyWidthBlack - 8, g.KeyHeightBlack, 0x333333, 0xB3B3B3, 0x000000,
                                  kBlackKeyPictureCut, g.KeyWidthBlack - 8,
                                  g.KeyHeightBlack - kBlackKeyPictureCut, ratio);
    blackKeyPicPressed_
        = hv::KeyPicture(g.KeyWidthBlack - 8, g.KeyHeightBlack - 2, 0x111111, 0xFFFFFF, 0x000000,
                         kPressedBlackKeyShift, g.KeyWidthBlack - 8, g.KeyHeightBlack - 2, ratio);
    // QColor::rgb() carries the alpha in its top byte; the mask strips it, so 0xFFF7F7F7 becomes
    // 0xF7F7F7, the same form as the other colours passed here.
    whiteKeyPicPressed_
        = hv::KeyPicture(g.KeyWidth - 1, g.KeyHeight - 1, 0xFFFFFF, 0xDDDDDD,
                         hv::kLightTinge.rgb() & 0xFFFFFFu, 0, g.KeyWidth - 1, g.KeyHeight - 1, ratio);
}

// One pass over the piano layout (see Pass): background, then each octave's white keys and
// black keys, then the top key.
void KeyBoard::DisplayAsAPiano(QPainter& og)
{
    if (pass_.drawBodies) {
        hv::FillRect(og, 0, 0, width(), height(), prefs_.Pref_HVBackGroundColor);
        hv::FrameRect(og, 0, 0, width(), height(), hv::kDarkTinge);
    }
    // Black keys overlap the white keys on both sides, so an octave's white keys come first. The
    // last black key sits on seam 6, short of the next octave: with keys 30 wide it is 19 wide and
    // ends near 190, while the next octave starts at 210, both measured from OffSetH.
    for (int octave = 1; octave <= in_.octaveCount; ++octave) {
        const int base = (octave - 1) * 12;
        for (int j = 0; j < 7; ++j)
            Sub_DrawWhiteKeyPiano(og, base + hv::kNaturalOffsetsFromC[static_cast<std::size_t>(j)], j,
                                  octave);
        for (const int seam : hv::kAccidentalSeamsFromC)
            Sub_DrawBlackKey((octave - 1) * 7 + seam, base);
    }
    // The top key is a C one past the last full octave: with 4 octaves it is key 49, drawn as the
    // first key of octave 5. So keys_ must hold an entry at octaveCount * 12 + 1.
    Sub_DrawWhiteKeyPiano(og, in_.octaveCount * 12 + 1, 0, in_.octaveCount + 1);
}

void KeyBoard::Sub_DrawWhiteKeyPiano(QPainter& g, int n, int j, int octave)
{
    const hv::KeyboardGeometry& geo = geometry_;
    // Same sum as the white key positions stored for the hit test; change both together or clicks
    // will miss the drawn keys.
    const int x = geo.KeyWidth * j + geo.OffSetH + (octave - 1) * geo.OctaveWidth;
    const int top = geo.OffSetV;

    // Done before the Touches test, so that a partial repaint still places the markers of keys
    // outside the repainted area.
    if (pass_.placeMarkers) {
        const QColor colour = MarkerColour(hv::ColourIndex(n, in_.key));
        const QString title = GetNoteTitle(hv::TitleValue(n, in_.key, in_.markerMode));
        Key& key = keys_[static_cast<std::size_t>(n)];
        key = Key(title, x + 10, geo.KeyHeightBlack + 10, geo.KeyWidth - 20,
                  geo.KeyHeight - geo.KeyHeightBlack - 25, colour);
        key.IsWhite = true;
    }
    if (!Touches(QRect(x, 0, geo.KeyWidth, height())))
        return;

    if (IsPressed(n))
        hv::DrawPicture(g, whiteKeyPicPressed_, x + 1, top);
    else
        hv::FillRoundRect(g, x + 1, top, geo.KeyWidth - 2, geo.KeyHeight - 1, hv::kLightTinge);
    hv::FrameRoundRect(g, x, top, geo.KeyWidth - 1, geo.KeyHeight, hv::kDarkTinge);

    if (pass_.queueLabels) {
        // The key number below the black keys, where no black key hides it.
        if (prefs_.Pref_ShowKeyNumber)
            QueueLabel(KeyText::Kind::KeyNumber, n, QString::number(n), {},
                       {x, geo.KeyWidth - 1, geo.OffSetV + geo.KeyHeightBlack + 1, true}, debugDrawColor_);
        if (prefs_.Pref_ShowNote) {
            // Too narrow a key for the octave number still names its note.
            const QString name = GetNoteName(n);
            // The first drawn octave carries the starting octave itself: with a start of 3, octave
            // 1 is labelled 3 and the top key of a 4-octave piano 7.
            QueueLabel(KeyText::Kind::NoteName, n,
                       name + QString::number(octave + prefs_.HV_PianoStartingOctave - 1), {name},
                       {x, geo.KeyWidth - 1, height() - 12}, debugDrawColor_);
        }
    }

    // Comes after the dark outline and uses the same rectangle, so the selection colour replaces
    // it.
    if (pass_.withState && n == plan_.KeySelected)
        hv::FrameRoundRect(g, x, top, geo.KeyWidth - 1, geo.KeyHeight, look_.SelectionColor);
}

// Here a is the seam counted over all octaves and base the number of semitones below the octave.
// The painter comes from og_, not from a parameter, so og_ must point to the painter in use before
// this is called.
void KeyBoard::Sub_DrawBlackKey(int a, int base)
{
    QPainter& og = *og_;
    const hv::KeyboardGeometry& geo = geometry_;
    const int x = hv::AccidentalLeft(geo, a);
    const int top = geo.OffSetV;
    // Seams 0 and 3 have no black key (B to C and E to F), so their zeros are only fillers. For
    // octave 2 and seam 4, a is 11 and base 12; 11 mod 7 is 4, which gives offset 7 and key 19.
    static constexpr std::array<int, 7> kOffsetBySeam{0, 2, 4, 0, 7, 9, 11};
    const int n = base + kOffsetBySeam[static_cast<std::size_t>(hv::Mod(a, 7))];
    // The device-independent size is in the same units as the geometry, whatever the screen's
    // pixel ratio.
    const int picWidth = blackKeyPic_.isNull() ? 0 : hv::Int(blackKeyPic_.deviceIndependentSize().width());
    const int picHeight = blackKeyPic_.isNull() ? 0 : hv::Int(blackKeyPic_.deviceIndependentSize().height());

    if (pass_.placeMarkers) {
        const QColor colour = MarkerColour(hv::ColourIndex(n, in_.key));
        const QString title = GetNoteTitle(hv::TitleValue(n, in_.key, in_.markerMode));
        keys_[static_cast<std::size_t>(n)]
            = Key(title, x + 5, top + 25, picWidth - 2, picHeight - 50, colour);
    }
    if (!Touches(QRect(x, 0, geo.KeyWidthBlack + 1, height())))
        return;

    hv::FrameRect(og, x, top, geo.KeyWidthBlack, geo.KeyHeightBlack, hv::kDarkTinge);
    hv::FillRect(og, x + 1, top, geo.KeyWidthBlack - 2, geo.KeyHeightBlack - 1, hv::kBlackKeyBody);
    hv::FillRect(og, x + 4, top, geo.KeyWidthBlack - 8, geo.KeyHeightBlack - 5, hv::kBlackKeyFace);
    if (IsPressed(n)) {
        // The pressed picture is built two rows shorter than the normal one, so its own height is
        // passed along with the shared width.
        const int pressedHeight = blackKeyPicPressed_.isNull()
            ? 0
            : hv::Int(blackKeyPicPressed_.deviceIndependentSize().height());
        hv::DrawPicture(og, blackKeyPicPressed_, x + 4, top, picWidth, pressedHeight);
    } else {
        hv::DrawPicture(og, blackKeyPic_, x + 4, top);
    }

    if (pass_.queueLabels) {
        // Light numbers read on the whole dark key; the dark name only on the face's sheen,
        // inside its outline, where a narrow face takes the accidental under the letter.
        if (prefs_.Pref_ShowKeyNumber)
            QueueLabel(KeyText::Kind::KeyNumber, n, QString::number(n), {},
                       {x, geo.KeyWidthBlack, 20, false, true}, hv::kBlackKeyNumber);
        if (prefs_.Pref_ShowNote) {
            const QString name = GetNoteName(n);
            QueueLabel(KeyText::Kind::NoteName, n, name, {hv::StackedName(name)},
                       {x + 5, geo.KeyWidthBlack - 10, picHeight - 5, false, true, 0}, hv::kBlackKeyName);
        }
    }

    if (pass_.withState && n == plan_.KeySelected)
        hv::FrameRect(og, x, top, geo.KeyWidthBlack, geo.KeyHeightBlack, look_.SelectionColor);
}
