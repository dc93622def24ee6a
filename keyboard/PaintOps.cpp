/*
 * Draws the keyboard's rectangles, outlines, texts and pictures in logical pixels, and skips areas
 * without width or height. NewPicture allocates device pixels and stores the ratio in the image,
 * so that later painting on it can keep logical coordinates; KeyPicture relies on this when it
 * copies a gradient into its final size. The outlines kept by FrameRoundRect are the one state
 * shared between calls, and they have no lock, so those calls belong on one thread.
 */
#include "keyboard/PaintOps.h"

#include "widgets/GradientPicture.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>

#include <array>
#include <map>

namespace hv {

namespace {

constexpr qreal kCornerRadius = 4.0; // arcs of 8 x 8
constexpr std::size_t kMaxCachedRings = 2048;

QPainterPath RoundRect(qreal x, qreal y, qreal w, qreal h, qreal radius)
{
    QPainterPath path;
    path.addRoundedRect(QRectF(x, y, w, h), radius, radius);
    return path;
}

} // namespace

QImage NewPicture(int width, int height, qreal ratio)
{
    if (width <= 0 || height <= 0)
        return {};
    // Sizes are rounded to whole device pixels: 25 at ratio 1.5 becomes 38. A new QImage holds
    // uninitialised memory, so the fill below is needed before anything is drawn over it.
    QImage picture(qRound(width * ratio), qRound(height * ratio), QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    return picture;
}

QFont LabelFont(const QString& family, int size)
{
    QFont font = QApplication::font();
    if (!family.isEmpty() && family != QLatin1String("System") && family != QLatin1String("SmallSystem"))
        font.setFamily(family);
    // Qt refuses a pixel size of zero or less, so such sizes become 1.
    font.setPixelSize(size > 0 ? size : 1);
    return font;
}

void FillRect(QPainter& p, int x, int y, int w, int h, const QColor& colour)
{
    if (w > 0 && h > 0)
        p.fillRect(QRect(x, y, w, h), colour);
}

void FrameRect(QPainter& p, int x, int y, int w, int h, const QColor& colour)
{
    if (w <= 0 || h <= 0)
        return;
    FillRect(p, x, y, w, 1, colour);
    FillRect(p, x, y + h - 1, w, 1, colour);
    // The sides leave out the top and bottom rows, so a translucent colour is not laid twice on
    // the corners. At a height of 2 or less nothing remains and FillRect skips them.
    FillRect(p, x, y + 1, 1, h - 2, colour);
    FillRect(p, x + w - 1, y + 1, 1, h - 2, colour);
}

void FillRoundRect(QPainter& p, int x, int y, int w, int h, const QColor& colour)
{
    if (w > 0 && h > 0)
        p.fillPath(RoundRect(x, y, w, h, kCornerRadius), colour);
}

void FrameRoundRect(QPainter& p, int x, int y, int w, int h, const QColor& colour)
{
    if (w <= 0 || h <= 0)
        return;
    // Subtracting one path from another is slow; a keyboard outlines the same few rectangles
    // over and over, so each ring is worked out once (the cache is emptied when it grows).
    static std::map<std::array<int, 4>, QPainterPath> rings;
    // The colour is not part of the key, since the path is the same for every colour; the position
    // is, so equal sizes at different places are stored apart.
    const std::array<int, 4> key{x, y, w, h};
    auto it = rings.find(key);
    if (it == rings.end()) {
        if (rings.size() >= kMaxCachedRings)
            rings.clear();
        QPainterPath ring = RoundRect(x, y, w, h, kCornerRadius);
        // The inner shape is one pixel smaller on each side, with radius 3 against 4. At a width
        // or height of 2 or less there is no inside, so the whole shape is filled.
        if (w > 2 && h > 2)
            ring = ring.subtracted(RoundRect(x + 1, y + 1, w - 2, h - 2, kCornerRadius - 1));
        it = rings.emplace(key, ring).first;
    }
    p.fillPath(it->second, colour);
}

void DrawString(QPainter& p, const QString& text, int x, int y, const QColor& colour)
{
    // The painter keeps this pen after the call.
    p.setPen(colour);
    p.drawText(QPoint(x, y), text);
}

void DrawPicture(QPainter& p, const QImage& picture, int x, int y)
{
    if (!picture.isNull())
        p.drawImage(QPoint(x, y), picture);
}

void DrawPicture(QPainter& p, const QImage& picture, int x, int y, int w, int h)
{
    if (!picture.isNull() && w > 0 && h > 0)
        p.drawImage(QRect(x, y, w, h), picture);
}

QImage KeyPicture(int gradientW, int gradientH, unsigned startColour, unsigned endColour,
                  unsigned borderColour, int shift, int finalW, int finalH, qreal ratio)
{
    if (gradientW <= 0 || gradientH <= 0 || finalW <= 0 || finalH <= 0)
        return {};
    GradientPicture gradient;
    gradient.StartColor = startColour;
    gradient.EndColor = endColour;
    gradient.BorderColor = borderColour;
    gradient.Corner = 4;
    gradient.HasBorder = true;
    gradient.SelectForeColor = 0x333333;
    gradient.SelectMask = 0x333333;
    gradient.Width = gradientW;
    gradient.Height = gradientH;
    gradient.DevicePixelRatio = ratio;
    gradient.BuildPicButton();
    Picture built = gradient.GetPic();
    if (built.isNull())
        return {};
    built.SetTransparent(1);

    QImage picture = NewPicture(finalW, finalH, ratio);
    QPainter p(&picture);
    QImage composed = built.Composed();
    // Without the ratio, an image 40 device pixels wide would cover 40 logical pixels instead of
    // 20 at ratio 2.
    composed.setDevicePixelRatio(ratio);
    // The negative offset pushes the top rows out of the picture, where they are clipped. With
    // shift 4 and a final height of 90, gradient rows 4 to 93 show; rows past the gradient's end
    // stay transparent.
    p.drawImage(QPoint(0, -shift), composed);
    // The two bottom corner pixels, in the default pen.
    FillRect(p, 0, finalH - 1, 1, 1, Qt::black);
    FillRect(p, finalW - 1, finalH - 1, 1, 1, Qt::black);
    return picture;
}

} // namespace hv
