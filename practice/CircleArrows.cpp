#include "practice/CircleArrows.h"

#include "platform/Strings.h"
#include "theory/Numbers.h"
#include "widgets/Graphics.h"

#include <QFontMetricsF>
#include <QPainterPath>
#include <QPolygonF>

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

// Bold text centred on x, its baseline at y.
void DrawLabel(QPainter& p, const QString& text, int x, int y, const QColor& colour)
{
    const QFont font = hv::FontNamed(QStringLiteral("System"), 0, true);
    p.setFont(font);
    p.setPen(colour);
    p.drawText(x - hv::Int(QFontMetricsF(font).horizontalAdvance(text) / 2), y, text);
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
    DrawLabel(p, Strings::kFifths(), right + 50, 40, tinge);
    DrawLabel(p, Strings::kFourths(), 55, 40, tinge);
    DrawHead(p, QPointF(10, 50), 0.3, tinge);
    DrawShaft(p, QPointF(40, 10), QPointF(10, 40), QPointF(10, 50));
    p.restore();
}
