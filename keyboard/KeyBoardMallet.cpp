// The mallet-percussion layout: natural bars in the lower row, accidentals centred on their
// seams in the upper row, in F order or piano order, in wood or in a plain colour.
#include "keyboard/KeyBoard.h"
#include "keyboard/KeyColours.h"
#include "keyboard/KeyTexts.h"
#include "keyboard/MarkerPlan.h"
#include "keyboard/PaintOps.h"
#include "settings/Prefs.h"
#include "theory/Numbers.h"
#include "widgets/PicUtility.h"
#include "widgets/WoodLoader.h"

#include <QPainter>

namespace {

// F order numbers its bars from F, so the shift turns a bar's number into a pitch number counted
// from C = 1: bar 1 gives 6, and bar 8 gives 13, the next C.
constexpr int kFOrderPitchShift = 5; // pitch number of F order key 1 is 6 (F)

} // namespace

// Reads geometry_ and bare_, so EnsureBare sets both first; a new size or pixel ratio brings it
// back here.
void KeyBoard::BuildMalletPictures()
{
    const qreal ratio = bare_.devicePixelRatio();
    const hv::KeyboardGeometry& g = geometry_;
    // QColor::rgb() carries alpha in its top byte; the mask leaves plain 0xRRGGBB, like the
    // literals passed beside it.
    const unsigned light = hv::kLightTinge.rgb() & 0xFFFFFFu;
    blackKeyPicPressed_ = hv::KeyPicture(g.KeyWidthBlack, g.KeyHeightBlack - 1, 0xFFFFFF, 0xDDDDDD, light, 0,
                                         g.KeyWidthBlack, g.KeyHeightBlack - 1, ratio);
    whiteKeyPicPressed_ = hv::KeyPicture(g.KeyWidth - 1, g.KeyHeight - 1, 0xFFFFFF, 0xDDDDDD, light, 0,
                                         g.KeyWidth - 1, g.KeyHeight - 1, ratio);
}

// Leaves theMalletKey_ either as a finished wood bar or null. Null is a normal result: both bar
// methods test for it and fall back to the bar colour.
void KeyBoard::BuildMalletTexture()
{
    const qreal ratio = bare_.devicePixelRatio();
    const int w = geometry_.KeyWidth - 1;
    const int h = geometry_.KeyHeight - 1;
    theMalletKeyMask_ = hv::NewPicture(w, h, ratio);
    if (theMalletKeyMask_.isNull()) {
        theMalletKey_ = QImage();
        return;
    }
    {
        // The inner block ends this painter before the mask is itself drawn as an image further
        // down.
        QPainter mask(&theMalletKeyMask_);
        hv::FillRoundRect(mask, 2, 2, w - 4, h - 4, Qt::black);
        hv::FrameRoundRect(mask, 2, 2, w - 4, h - 4, Qt::black);
    }

    // No archive, or an index beyond it: no texture, and the bars take the bar colour.
    const QList<Picture>& woods = WoodLoader::PBlobPict();
    // The chosen wood and the number of loaded woods are both part of BareLook, so changing either
    // redraws the bare keyboard and runs this again.
    const int index = prefs_.Pref_VibHVKeyWood;
    if (index < 0 || index >= woods.size() || woods[index].isNull()) {
        theMalletKey_ = QImage();
        return;
    }
    const Picture scaled = PicUtility::ResizeImage(woods[index], w, h, false);
    if (scaled.isNull()) {
        theMalletKey_ = QImage();
        return;
    }
    theMalletKey_ = hv::NewPicture(w, h, ratio);
    QPainter p(&theMalletKey_);
    QImage texture = scaled.Composed();
    // Gives the texture a logical width of w, whatever its pixel width: 78 pixels for w = 39 gives
    // a ratio of 2.
    texture.setDevicePixelRatio(texture.width() / static_cast<qreal>(w));
    p.drawImage(QRect(0, 0, w, h), texture);
    // DestinationIn keeps what is already painted only where the mask is opaque, which trims the
    // rectangular texture to the rounded bar.
    p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    p.drawImage(QPoint(0, 0), theMalletKeyMask_);
}

// One pass over the mallet layout (see Pass): background, then each octave's lower bars and
// upper bars, then the top bar.
void KeyBoard::DisplayAsMallet(QPainter& og)
{
    const bool pianoOrder = in_.malletPianoOrder;
    const hv::KeyOrder order = pianoOrder ? hv::KeyOrder::FromC : hv::KeyOrder::FromF;
    // When only some keys are redrawn, RedrawBodies has clipped the painter, so this full-size
    // fill wipes just their columns.
    if (pass_.drawBodies) {
        hv::FillRect(og, 0, 0, width(), height(), prefs_.Pref_HVBackGroundColor);
        hv::FrameRect(og, 0, 0, width(), height(), hv::kDarkTinge);
    }

    int octaveCounter = 1;
    const int pitchShift = pianoOrder ? 0 : kFOrderPitchShift;
    for (int octave = 1; octave <= in_.octaveCount; ++octave) {
        // Key indices start at 1 and run on across octaves: octave 2 has base 12, so its offset 1
        // is key 13.
        const int base = (octave - 1) * 12;
        for (int slot = 0; slot < 7; ++slot) {
            const int offset = hv::NaturalOffsets(order)[static_cast<std::size_t>(slot)];
            Sub_DrawWhiteKeyMallet(og, base + offset, slot, octave, offset + pitchShift, octaveCounter);
        }
        for (const int seam : hv::AccidentalSeams(order))
            Sub_DrawBlackKeyMallet((octave - 1) * 7 + seam, base);
    }
    // The closing bar sits in slot 0 of the octave after the last. With 3 octaves it is key 37,
    // the last entry of keys_, which Compose sizes to 38 with index 0 unused.
    Sub_DrawWhiteKeyMallet(og, in_.octaveCount * 12 + 1, 0, in_.octaveCount + 1, pianoOrder ? 13 : 18,
                           octaveCounter);
}

void KeyBoard::Sub_DrawWhiteKeyMallet(QPainter& g, int keyIndex, int naturalSlot, int octave, int pitch,
                                      int& octaveCounter)
{
    const hv::KeyboardGeometry& geo = geometry_;
    // KeyArea computes a natural's column with the same formula; the two must change together, or
    // a state change would repaint the wrong strip.
    const int x = naturalSlot * geo.KeyWidth + geo.OffSetH + (octave - 1) * geo.OctaveWidth;
    const int ty = geo.RowTop + geo.OffSetV;
    const bool wood = prefs_.Pref_VibKeyUseWoodOrColor == 0 && !theMalletKey_.isNull();
    const bool pianoOrder = in_.malletPianoOrder;

    // Must come before the Touches test: the marker pass has drawBodies off, so Touches returns
    // false there and the method would leave without recording the marker.
    if (pass_.placeMarkers) {
        // The colour goes by the running pitch number and the title by the pitch within the
        // octave: in F order key 13 has 18 for its colour and 6 for its title.
        const int pitchNumber = keyIndex + (pianoOrder ? 0 : kFOrderPitchShift);
        const QColor colour = MarkerColour(hv::ColourIndex(pitchNumber, in_.key));
        const QString title = GetNoteTitle(hv::TitleValue(pitch, in_.key, in_.markerMode));
        Key& key = keys_[static_cast<std::size_t>(keyIndex)];
        key = Key(title, x + 10, ty + 20, geo.KeyWidth - 20, geo.KeyHeight - 40, colour);
        // Set after the assignment, which replaces the whole record. MarkerShape reads it to widen
        // the marker: for a KeyWidth of 60 the record is 40 wide and the painted shape 55.
        key.IsWhite = true;
    }
    if (!Touches(QRect(x, 0, geo.KeyWidth, height())))
        return;

    if (IsPressed(keyIndex)) {
        hv::DrawPicture(g, theMalletKey_, x, ty);
        hv::DrawPicture(g, whiteKeyPicPressed_, x + 1, ty);
    } else {
        // The wood picture is transparent around its rim, so this light fill shows there; the
        // plain colour covers it completely.
        hv::FillRoundRect(g, x + 1, ty, geo.KeyWidth - 2, geo.KeyHeight - 1, hv::kLightTinge);
        if (wood)
            hv::DrawPicture(g, theMalletKey_, x, ty);
        else
            hv::FillRoundRect(g, x, ty, geo.KeyWidth - 1, geo.KeyHeight, prefs_.Pref_VibHVKeyColor);
    }
    hv::FrameRoundRect(g, x, ty, geo.KeyWidth - 1, geo.KeyHeight, hv::kDarkTinge);

    if (pass_.queueLabels) {
        if (prefs_.Pref_ShowKeyNumber)
            QueueLabel(KeyText::Kind::KeyNumber, keyIndex, QString::number(keyIndex), {},
                       {x, geo.KeyWidth - 1, geo.RowTop + 20}, debugDrawColor_);
        if (prefs_.Pref_ShowNote) {
            const QString name = GetNoteName(pitch);
            // Octave numbers step up at each C, so the count holds only if the bars are visited
            // from left to right with none skipped. Labels are queued only in the bare pass, which
            // covers the whole widget.
            if (name == QLatin1String("C"))
                ++octaveCounter;
            // The counter starts at 1. With a starting octave of 3, piano order raises it to 2 at
            // its first C and shows 3 + 2 - 2 = C3; F order shows 3 + 1 - 1 = F3 and reaches C4 at
            // its first C.
            const int octaveNumber = prefs_.HV_MalletStartingOctave + octaveCounter - (pianoOrder ? 2 : 1);
            // The bare name is the shorter form, used when the name with its octave number does
            // not fit.
            QueueLabel(KeyText::Kind::NoteName, keyIndex, name + QString::number(octaveNumber), {name},
                       {x, geo.KeyWidth - 1, height() - 12}, debugDrawColor_);
        }
    }

    if (pass_.withState && keyIndex == plan_.KeySelected)
        hv::FrameRoundRect(g, x, ty, geo.KeyWidth - 1, geo.KeyHeight, look_.SelectionColor);
}

void KeyBoard::Sub_DrawBlackKeyMallet(int gridPosition, int octaveBase)
{
    // The painter comes from og_, which EnsureBare, Compose and RedrawKeys each set through a
    // PainterSlot before drawing.
    QPainter& og = *og_;
    const hv::KeyboardGeometry& geo = geometry_;
    const bool pianoOrder = in_.malletPianoOrder;
    const hv::KeyOrder order = pianoOrder ? hv::KeyOrder::FromC : hv::KeyOrder::FromF;
    const int x = hv::AccidentalLeft(geo, gridPosition);
    const int top = geo.OffSetV;
    const bool wood = prefs_.Pref_VibKeyUseWoodOrColor == 0 && !theMalletKey_.isNull();

    // The offset of the accidental on seam p of this order.
    const int seam = hv::Mod(gridPosition, 7);
    // Seams and offsets are parallel lists, so the index of the matching seam also picks the
    // offset. Grid position 16 is seam 2 of the third octave.
    int offset = 0;
    for (std::size_t k = 0; k < 5; ++k) {
        if (hv::AccidentalSeams(order)[k] == seam)
            offset = hv::AccidentalOffsets(order)[k];
    }
    const int keyIndex = octaveBase + offset;
    const int pitchNumber = keyIndex + (pianoOrder ? 0 : kFOrderPitchShift);

    // As with the lower bars, markers are recorded before Touches can end the call.
    if (pass_.placeMarkers) {
        const QColor colour = MarkerColour(hv::ColourIndex(pitchNumber, in_.key));
        const QString title = GetNoteTitle(hv::TitleValue(pitchNumber, in_.key, in_.markerMode));
        keys_[static_cast<std::size_t>(keyIndex)]
            = Key(title, x + 5, top + 20, geo.KeyWidthBlack - 10, geo.KeyHeightBlack - 48, colour);
    }
    if (!Touches(QRect(x, 0, geo.KeyWidthBlack + 1, height())))
        return;

    hv::FillRoundRect(og, x, top, geo.KeyWidthBlack, geo.KeyHeightBlack, Qt::white);
    if (IsPressed(keyIndex)) {
        // The picture is built KeyWidthBlack wide and drawn one wider, hence the extra column in
        // the Touches test above. It starts two pixels down, leaving the white fill visible above
        // it.
        const QSizeF size = blackKeyPicPressed_.deviceIndependentSize();
        hv::DrawPicture(og, blackKeyPicPressed_, x, top + 2, hv::Int(size.width()) + 1,
                        hv::Int(size.height()) - 2);
    } else if (wood) {
        hv::DrawPicture(og, theMalletKey_, x, top);
    } else {
        hv::FillRoundRect(og, x, top, geo.KeyWidthBlack, geo.KeyHeightBlack, prefs_.Pref_VibHVKeyColor);
    }
    hv::FrameRoundRect(og, x, top, geo.KeyWidthBlack, geo.KeyHeightBlack, hv::kDarkTinge);

    if (pass_.queueLabels) {
        if (prefs_.Pref_ShowKeyNumber)
            QueueLabel(KeyText::Kind::KeyNumber, keyIndex, QString::number(keyIndex), {},
                       {x, geo.KeyWidthBlack, 20, false, true}, debugDrawColor_);
        if (prefs_.Pref_ShowNote) {
            const QString name = GetNoteName(pitchNumber);
            // Upper bars show no octave number; their shorter form is the stacked name. They are
            // flagged as black keys, so DrawLabels fits their size separately from the lower bars.
            QueueLabel(KeyText::Kind::NoteName, keyIndex, name, {hv::StackedName(name)},
                       {x, geo.KeyWidthBlack, geo.KeyHeightBlack - 10, false, true}, debugDrawColor_);
        }
    }

    // Drawn last, over the dark frame, and only in a pass with state, so the stored bare picture
    // never holds a selection.
    if (pass_.withState && keyIndex == plan_.KeySelected)
        hv::FrameRoundRect(og, x, top, geo.KeyWidthBlack, geo.KeyHeightBlack, look_.SelectionColor);
}
