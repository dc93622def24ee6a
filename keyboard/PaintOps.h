// The few drawing operations the keyboard uses, with exact pixel semantics in logical pixels
// at any device pixel ratio: a fill of (x, y, w, h) covers exactly w x h pixels and an outline
// is the one-pixel border of that area.
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QString>

class QPainter;

namespace hv {

// Points slot at painter while the guard lives, so that a paint that ends early leaves no
// painter pointer behind.
class PainterSlot {
public:
    PainterSlot(QPainter*& slot, QPainter& painter) : slot_(slot) { slot_ = &painter; }
    ~PainterSlot() { slot_ = nullptr; }
    PainterSlot(const PainterSlot&) = delete;
    PainterSlot& operator=(const PainterSlot&) = delete;

private:
    QPainter*& slot_;
};

// A transparent picture of width x height logical pixels at the given ratio.
QImage NewPicture(int width, int height, qreal ratio);

// A label font by name ("System" or empty: the desktop's font) with a size in pixels.
QFont LabelFont(const QString& family, int size);

void FillRect(QPainter& p, int x, int y, int w, int h, const QColor& colour);
void FrameRect(QPainter& p, int x, int y, int w, int h, const QColor& colour);
// Rounded rectangles with corner arcs of 8 x 8.
void FillRoundRect(QPainter& p, int x, int y, int w, int h, const QColor& colour);
void FrameRoundRect(QPainter& p, int x, int y, int w, int h, const QColor& colour);
// Text with its baseline at (x, y).
void DrawString(QPainter& p, const QString& text, int x, int y, const QColor& colour);
// A picture at (x, y), at its own logical size or scaled to w x h.
void DrawPicture(QPainter& p, const QImage& picture, int x, int y);
void DrawPicture(QPainter& p, const QImage& picture, int x, int y, int w, int h);

// A key picture: a vertical gradient picture of gradientW x gradientH (rounded corners 4, a
// border, pure white see-through), copied shifted up by shift rows into a picture of finalW x
// finalH whose two bottom corner pixels are marked. Null when a size is not positive.
QImage KeyPicture(int gradientW, int gradientH, unsigned startColour, unsigned endColour,
                  unsigned borderColour, int shift, int finalW, int finalH, qreal ratio);

} // namespace hv
