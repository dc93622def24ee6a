/*
 * Builds the application icon as a list of plain shapes and turns that list into either pixels or
 * SVG text. AppIconShapes alone decides what the drawing looks like; PaintAppIcon and AppIconSvg
 * walk its list from back to front and translate each shape, so a change to the drawing belongs in
 * the list. An invalid colour means "none" in both translations, and a new shape kind or property
 * has to be handled in both to keep the two forms alike.
 */
#include "AppIcon.h"

#include <QLinearGradient>
#include <QPainter>
#include <QString>

namespace gen {
namespace {

const QColor kLight(244, 244, 240);

// The lower fill and the stroke stay invalid, which gives a flat colour without an outline;
// callers set those fields afterwards where they want more.
IconShape filled(IconShape::Kind kind, const QRectF& box, QColor fill)
{
    IconShape shape;
    shape.kind = kind;
    shape.box = box;
    shape.fillTop = fill;
    return shape;
}

// Both fills stay invalid, so a line is drawn with its stroke only. Its box stays empty and must
// not be used for placing it.
IconShape line(QPointF from, QPointF to, QColor colour, double width)
{
    IconShape shape;
    shape.kind = IconShape::Kind::Line;
    shape.from = from;
    shape.to = to;
    shape.stroke = colour;
    shape.strokeWidth = width;
    return shape;
}

IconShape ellipse(QPointF centre, double rx, double ry, QColor fill)
{
    return filled(IconShape::Kind::Ellipse, QRectF(centre.x() - rx, centre.y() - ry, 2 * rx, 2 * ry), fill);
}

// The gradient runs from the box's top edge to its bottom edge in icon units. The painter's scale
// applies to it as well, so it fits the shape at every picture size.
QBrush brushOf(const IconShape& shape)
{
    if (!shape.fillTop.isValid())
        return Qt::NoBrush;
    if (!shape.fillBottom.isValid())
        return shape.fillTop;
    QLinearGradient gradient(shape.box.topLeft(), shape.box.bottomLeft());
    gradient.setColorAt(0, shape.fillTop);
    gradient.setColorAt(1, shape.fillBottom);
    return gradient;
}

// QString::number writes a decimal point whatever the locale, as SVG requires. The 'g' format
// drops trailing zeros: 23.04 stays 23.04 and 12.0 becomes 12.
QString number(double value)
{
    return QString::number(value, 'g', 6);
}

QString colourOf(const QColor& colour)
{
    return colour.name(QColor::HexRgb);
}

} // namespace

std::vector<IconShape> AppIconShapes(IconDetail detail)
{
    // The small form has fewer, wider keys and bolder strokes, so that it stays legible at
    // 16 and 24 pixels.
    const bool small = detail == IconDetail::Small;
    std::vector<IconShape> shapes;
    // A dark blue tile.
    IconShape tile = filled(IconShape::Kind::RoundedRect, QRectF(4, 4, 120, 120), QColor(58, 78, 140));
    tile.fillBottom = QColor(24, 30, 66);
    tile.radius = 23.04;
    shapes.push_back(tile);
    // Keys from C.
    const QRectF keys = small ? QRectF(14, 60, 100, 50) : QRectF(16, 58, 96, 48);
    const int whites = small ? 5 : 8;
    // A white key is 96 / 8 = 12 units wide in the full form and 100 / 5 = 20 in the small one.
    const double kw = keys.width() / whites;
    for (int i = 0; i < whites; ++i) {
        IconShape key = filled(IconShape::Kind::Rect,
                               QRectF(keys.left() + i * kw, keys.top(), kw, keys.height()), kLight);
        key.stroke = QColor(70, 70, 76);
        // At 16 pixels one unit is an eighth of a pixel, so an outline of 1 would nearly vanish,
        // while 5 units give about 0.6 pixel.
        key.strokeWidth = small ? 5 : 1;
        shapes.push_back(key);
    }
    // Entry i tells whether a black key stands between white key i and the next, counted from C;
    // the false entries are the gaps E-F and B-C.
    static const bool hasBlack[7] = {true, true, false, true, true, true, false};
    // Black keys follow the white ones in the list because they lie over them. Each is centred on
    // the border after white key i: in the full form the first spans 28 - 3.6 = 24.4 to 31.6.
    // Stopping one short of the last white key keeps a black key from hanging over the right edge.
    // The full form gets five, the small form three.
    for (int i = 0; i < whites - 1; ++i)
        if (hasBlack[i % 7])
            shapes.push_back(filled(
                IconShape::Kind::Rect,
                QRectF(keys.left() + (i + 1) * kw - kw * 0.3, keys.top(), kw * 0.6, keys.height() * 0.6),
                QColor(30, 30, 34)));
    // Coloured markers on C, E and G, as the keyboard view marks a chord.
    const QColor marks[3] = {QColor(230, 80, 70), QColor(250, 190, 60), QColor(80, 190, 120)};
    const int at[3] = {0, 2, 4};
    // The markers clear the black keys in both forms. In the full form the black keys end at 86.8
    // and the markers begin at 94 - 3.84 = 90.16; in the small form the figures are 90 and 91.6.
    const double markY = keys.bottom() - 12;
    for (int i = 0; i < 3; ++i)
        shapes.push_back(
            ellipse(QPointF(keys.left() + kw * at[i] + kw / 2, markY), kw * 0.32, kw * 0.32, marks[i]));
    // A pair of beamed notes above the keys.
    if (small) {
        shapes.push_back(ellipse(QPointF(42, 44), 11, 8, kLight));
        shapes.push_back(ellipse(QPointF(84, 38), 11, 8, kLight));
        shapes.push_back(line(QPointF(50, 44), QPointF(50, 18), kLight, 7));
        shapes.push_back(line(QPointF(92, 38), QPointF(92, 14), kLight, 7));
        shapes.push_back(line(QPointF(50, 18), QPointF(92, 14), kLight, 10));
    } else {
        shapes.push_back(ellipse(QPointF(48, 44), 8, 6, kLight));
        shapes.push_back(ellipse(QPointF(84, 38), 8, 6, kLight));
        shapes.push_back(line(QPointF(55, 44), QPointF(55, 16), kLight, 3));
        shapes.push_back(line(QPointF(91, 38), QPointF(91, 12), kLight, 3));
        shapes.push_back(line(QPointF(55, 17), QPointF(91, 13), kLight, 6));
    }
    return shapes;
}

QImage PaintAppIcon(int size)
{
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // kIconUnits is a double, so the quotient keeps its fraction; a 64-pixel picture is drawn at
    // scale 0.5.
    p.scale(size / kIconUnits, size / kIconUnits);
    for (const IconShape& shape :
         AppIconShapes(size <= kSmallIconLimit ? IconDetail::Small : IconDetail::Full)) {
        // The pen is set anew for each shape, so that no outline carries over from the one before.
        // NoPen must be explicit, since a default QPen draws a thin black line.
        QPen pen = shape.stroke.isValid() ? QPen(shape.stroke, shape.strokeWidth) : QPen(Qt::NoPen);
        // Square caps match the stroke-linecap written by AppIconSvg, and mitred joins are what
        // SVG uses by default.
        pen.setCapStyle(Qt::SquareCap);
        pen.setJoinStyle(Qt::MiterJoin);
        p.setPen(pen);
        p.setBrush(brushOf(shape));
        switch (shape.kind) {
        case IconShape::Kind::RoundedRect:
            p.drawRoundedRect(shape.box, shape.radius, shape.radius);
            break;
        case IconShape::Kind::Rect:
            p.drawRect(shape.box);
            break;
        case IconShape::Kind::Ellipse:
            p.drawEllipse(shape.box);
            break;
        case IconShape::Kind::Line:
            p.drawLine(shape.from, shape.to);
            break;
        }
    }
    p.end();
    return image;
}

QByteArray AppIconSvg()
{
    QString defs;
    QString body;
    int gradients = 0;
    for (const IconShape& shape : AppIconShapes(IconDetail::Full)) {
        QString paint;
        // Each gradient gets an id of its own from the counter. Its coordinates are fractions of
        // the shape's bounding box, SVG's default, so 0 to 1 downwards matches the box-high
        // gradient of brushOf.
        if (shape.fillBottom.isValid()) {
            const QString id = QStringLiteral("fill%1").arg(gradients++);
            defs += QStringLiteral(
                        "  <linearGradient id=\"%1\" x1=\"0\" y1=\"0\" x2=\"0\" y2=\"1\">"
                        "<stop offset=\"0\" stop-color=\"%2\"/><stop offset=\"1\" stop-color=\"%3\"/>"
                        "</linearGradient>\n")
                        .arg(id, colourOf(shape.fillTop), colourOf(shape.fillBottom));
            paint = QStringLiteral(" fill=\"url(#%1)\"").arg(id);
        } else {
            // "none" has to be written out, because SVG fills a shape black when no fill is given.
            paint = QStringLiteral(" fill=\"%1\"")
                        .arg(shape.fillTop.isValid() ? colourOf(shape.fillTop) : QStringLiteral("none"));
        }
        if (shape.stroke.isValid())
            paint += QStringLiteral(" stroke=\"%1\" stroke-width=\"%2\" stroke-linecap=\"square\"")
                         .arg(colourOf(shape.stroke), number(shape.strokeWidth));
        const QRectF& b = shape.box;
        switch (shape.kind) {
        case IconShape::Kind::RoundedRect:
        case IconShape::Kind::Rect:
            // The element is left open here; the paint attributes and the closing "/>" are added
            // after the switch.
            body += QStringLiteral("  <rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\"")
                        .arg(number(b.x()), number(b.y()), number(b.width()), number(b.height()));
            // With ry left out SVG takes it from rx, which gives the same round corners as the
            // equal radii in PaintAppIcon.
            if (shape.radius > 0)
                body += QStringLiteral(" rx=\"%1\"").arg(number(shape.radius));
            break;
        case IconShape::Kind::Ellipse:
            body += QStringLiteral("  <ellipse cx=\"%1\" cy=\"%2\" rx=\"%3\" ry=\"%4\"")
                        .arg(number(b.center().x()), number(b.center().y()), number(b.width() / 2),
                             number(b.height() / 2));
            break;
        case IconShape::Kind::Line:
            body += QStringLiteral("  <line x1=\"%1\" y1=\"%2\" x2=\"%3\" y2=\"%4\"")
                        .arg(number(shape.from.x()), number(shape.from.y()), number(shape.to.x()),
                             number(shape.to.y()));
            break;
        }
        body += paint + QStringLiteral("/>\n");
    }
    const QString units = number(kIconUnits);
    return QStringLiteral(
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" height=\"%1\" viewBox=\"0 0 %1 %1\">\n"
               "  <title>Harmovia</title>\n"
               " <defs>\n%2 </defs>\n%3</svg>\n")
        .arg(units, defs, body)
        .toUtf8();
}

} // namespace gen
