#include "practice/CircleArrows.h"

#include "platform/Strings.h"
#include "theory/Numbers.h"
#include "widgets/Graphics.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QPainterPath>
#include <QPolygonF>

#include <algorithm>
#include <numbers>

namespace {

// The head, apex down, drawn turned by angle (radians, positive clockwise on screen) at tip.
void DrawHead(QPainter& p, QPointF at, double angle, const QColor& colour)
{
    p.save();
    p.translate(at);
    p.rotate(angle * 180.0 / std::numbers::pi);
    QColor border = colour;
    border.setAlphaF(0.1);
    p.setPen(QPen(border, 1));
    p.setBrush(colour);
    p.drawPolygon(QPolygonF({QPointF(0, 10), QPointF(5, 0), QPointF(-5, 0)}));
    p.restore();
}

// A shaft: a quadratic curve in the default line, 1 pixel black.
void DrawShaft(QPainter& p, QPointF from, QPointF control, QPointF to)
{
    QPainterPath path(from);
    path.quadTo(control, to);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
}

} // namespace

CircleArrows::CircleArrows(QWidget* parent) : DrawnControl(parent)
{
    setFocusPolicy(Qt::NoFocus);
}

QColor CircleArrows::TingeColour(const QPalette& palette)
{
    return palette.color(QPalette::Highlight).darker(160);
}

CircleArrows::Captions CircleArrows::CaptionPlaces()
{
    // Each caption keeps to its half with a gap at the centre, and near the side of its arrow.
    constexpr int kGap = 4;
    constexpr int kMargin = 14;
    constexpr int kFourthsCentre = 55;
    constexpr int kFifthsCentre = 110;
    QFont font = hv::FontNamed(QStringLiteral("System"), 0, true);
    for (;;) {
        const QFontMetricsF metrics(font);
        const int fourthsWidth = hv::Int(metrics.horizontalAdvance(Strings::kFourths())) + 1;
        const int fifthsWidth = hv::Int(metrics.horizontalAdvance(Strings::kFifths())) + 1;
        const int top = kCaptionBaseline - hv::Int(metrics.ascent());
        const int height = hv::Int(metrics.height());
        const int fourthsLeft = std::max(
            kMargin, std::min(kFourthsCentre - fourthsWidth / 2, kWidth / 2 - kGap / 2 - fourthsWidth));
        const int fifthsLeft = std::min(kWidth - kMargin - fifthsWidth,
                                        std::max(kFifthsCentre - fifthsWidth / 2, kWidth / 2 + kGap / 2));
        const QRect fourths(fourthsLeft, top, fourthsWidth, height);
        const QRect fifths(fifthsLeft, top, fifthsWidth, height);
        const int size = font.pixelSize() > 0 ? font.pixelSize() : QFontInfo(font).pixelSize();
        if (fourths.right() + kGap < fifths.left() || size <= 6)
            return {font, fourths, fifths};
        font.setPixelSize(size - 1);
    }
}

void CircleArrows::Event_Paint(Graphics& g)
{
    // The top row and the left column stay as the disc beneath painted them.
    g.SetForeColor(0xFFFFFFu);
    g.FillRect(1, 1, g.Width() - 1, g.Height() - 1);

    const QColor tinge = TingeColour(palette());
    QPainter& p = g.Painter();
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    // The right arrow is placed from one offset: shaft and text at +50, head at +90.
    constexpr int right = 60;
    DrawShaft(p, QPointF(120, 10), QPointF(130, 40), QPointF(150, 50));
    DrawHead(p, QPointF(right + 90, 50), -0.3, tinge);
    const Captions captions = CaptionPlaces();
    p.setFont(captions.font);
    p.setPen(tinge);
    p.drawText(captions.fifths.left(), kCaptionBaseline, Strings::kFifths());
    p.drawText(captions.fourths.left(), kCaptionBaseline, Strings::kFourths());
    DrawHead(p, QPointF(10, 50), 0.3, tinge);
    DrawShaft(p, QPointF(40, 10), QPointF(10, 40), QPointF(10, 50));
    p.restore();
}
