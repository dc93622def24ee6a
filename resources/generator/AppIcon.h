// The application's icon: one list of shapes on a 128-unit square, painted at any pixel size
// (the window icon, the About window's logo, the installed PNG icons) and written as SVG (the
// installed scalable icon), so that every form shows the same drawing.
#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QPointF>
#include <QRectF>

#include <vector>

namespace gen {

struct IconShape {
    enum class Kind { RoundedRect, Rect, Ellipse, Line };
    Kind kind = Kind::Rect;
    QRectF box; // every kind but Line
    QPointF from, to; // Line
    double radius = 0; // RoundedRect
    QColor fillTop; // invalid: not filled
    QColor fillBottom; // invalid: the same as fillTop; else a vertical gradient over the box
    QColor stroke; // invalid: no outline
    double strokeWidth = 0;
};

constexpr double kIconUnits = 128;
// Pictures this size or smaller are drawn in the small form.
constexpr int kSmallIconLimit = 24;

enum class IconDetail { Full, Small };

// The icon's shapes, back to front.
std::vector<IconShape> AppIconShapes(IconDetail detail);

// The icon as a square picture of size × size device pixels, in the small form up to kSmallIconLimit.
QImage PaintAppIcon(int size);

// The icon as an SVG document.
QByteArray AppIconSvg();

} // namespace gen
