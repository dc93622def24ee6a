/*
 * Draws the program's pictures in code, so that each can be made at normal or double density.
 * AllPictures pairs file names with drawing functions, and Draw runs one of them with gScale set
 * to the wanted density. The drawers that use Canvas get a transparent image enlarged by gScale
 * and a painter scaled to match, so their coordinates stay in picture pixels. The backdrop and the
 * application icon do without Canvas and multiply their sizes by gScale themselves.
 */
#include "Pictures.h"

#include "AppIcon.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>

namespace gen {
namespace {

// Off-white used wherever an icon needs a light body: pure white would turn transparent.
const QColor kLight(244, 244, 240);
const QColor kInk(40, 44, 52);

// Device pixels per picture pixel of the picture being drawn (2 for the high-density set).
int gScale = 1;

// Takes device pixels; Canvas has already applied the scale. The fill is needed because a new
// QImage holds undefined pixels.
QImage blank(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    return image;
}

// The image must stay declared before the painter: members are initialised in that order, and the
// painter opens on the finished image. With smooth off, edges are not blended, which suits shapes
// made of whole pixels.
struct Canvas {
    QImage image;
    QPainter p;
    Canvas(int w, int h, bool smooth = true) : image(blank(w * gScale, h * gScale)), p(&image)
    {
        p.setRenderHint(QPainter::Antialiasing, smooth);
        p.scale(gScale, gScale);
    }
    // The painter is ended before the image is handed out, so that no painting is still active on
    // it. Nothing can be drawn on the canvas afterwards.
    QImage done()
    {
        p.end();
        return image;
    }
};

// An odd size puts the tip exactly in the middle, as (size - 1) / 2 is an integer division. For
// size 9 the downward triangle has its corners at (0, 2), (8, 2) and (4, 7); the other one swaps x
// and y.
QImage triangle(int size, bool down, QColor colour)
{
    Canvas c(size, size, false);
    c.p.setPen(Qt::NoPen);
    c.p.setBrush(colour);
    QPolygon poly;
    if (down)
        poly << QPoint(0, 2) << QPoint(size - 1, 2) << QPoint((size - 1) / 2, size - 2);
    else
        poly << QPoint(2, 0) << QPoint(2, size - 1) << QPoint(size - 2, (size - 1) / 2);
    c.p.drawPolygon(poly);
    return c.done();
}

// The left arrow mirrors the right one about x = 6, so each x becomes 12 - x: the tip moves from
// 11.5 to 0.5. A change to one outline needs the mirrored change in the other.
QImage octaveArrow(bool right)
{
    Canvas c(12, 12);
    QLinearGradient g(0, 0, 0, 12);
    g.setColorAt(0, QColor(90, 140, 210));
    g.setColorAt(1, QColor(30, 70, 150));
    c.p.setPen(QPen(QColor(20, 40, 90), 1));
    c.p.setBrush(g);
    QPolygonF poly;
    if (right)
        poly << QPointF(1, 3.5) << QPointF(6, 3.5) << QPointF(6, 0.5) << QPointF(11.5, 6) << QPointF(6, 11.5)
             << QPointF(6, 8.5) << QPointF(1, 8.5);
    else
        poly << QPointF(11, 3.5) << QPointF(6, 3.5) << QPointF(6, 0.5) << QPointF(0.5, 6) << QPointF(6, 11.5)
             << QPointF(6, 8.5) << QPointF(11, 8.5);
    c.p.drawPolygon(poly);
    return c.done();
}

// Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock. The right form
// starts at 200 degrees and runs 250 clockwise; the left one is its mirror image, starting at 180
// - 200 = -20 and running 250 the other way. The heads are mirrored about x = 8.
QImage rotateArrow(bool right)
{
    Canvas c(16, 16);
    c.p.setPen(QPen(QColor(35, 95, 60), 2.2, Qt::SolidLine, Qt::RoundCap));
    c.p.setBrush(Qt::NoBrush);
    const QRectF arc(3, 3, 10, 10);
    // A three-quarter turn with its head at the top, turning left or right.
    c.p.drawArc(arc, right ? 200 * 16 : -20 * 16, right ? -250 * 16 : 250 * 16);
    c.p.setPen(Qt::NoPen);
    c.p.setBrush(QColor(35, 95, 60));
    QPolygonF head;
    if (right)
        head << QPointF(9, 0.5) << QPointF(14, 4) << QPointF(9, 7.5);
    else
        head << QPointF(7, 0.5) << QPointF(2, 4) << QPointF(7, 7.5);
    c.p.drawPolygon(head);
    return c.done();
}

QImage speaker(int w, int h, int waves)
{
    Canvas c(w, h);
    const double mid = h / 2.0;
    c.p.setPen(Qt::NoPen);
    c.p.setBrush(QColor(60, 64, 72));
    // The limits keep the body in proportion in narrow pictures: 16 wide gives a back 3 wide and a
    // cone ending at 6, while 6 wide gives 1.8 and 4.8.
    const double bodyW = std::min(3.0, w * 0.3);
    c.p.drawRect(QRectF(0, mid - h * 0.17, bodyW, h * 0.34));
    QPolygonF cone;
    cone << QPointF(bodyW - 0.5, mid - h * 0.17) << QPointF(std::min(w - 0.0, bodyW + 3.0), 0.5)
         << QPointF(std::min(w - 0.0, bodyW + 3.0), h - 0.5) << QPointF(bodyW - 0.5, mid + h * 0.17);
    c.p.drawPolygon(cone);
    c.p.setBrush(Qt::NoBrush);
    c.p.setPen(QPen(QColor(60, 64, 72), 1.2, Qt::SolidLine, Qt::RoundCap));
    // Each wave is a quarter circle facing right, from -45 to 45 degrees, about the middle of the
    // cone's wide end. The radii are 2.5, then 5; with waves at 0 there are none.
    for (int i = 0; i < waves; ++i) {
        const double r = 2.5 + i * 2.5;
        c.p.drawArc(QRectF(bodyW + 3 - r, mid - r, 2 * r, 2 * r), -45 * 16, 90 * 16);
    }
    return c.done();
}

// The three pieces share the same rows of colour, so they join without a visible seam.
QImage sliderTrack(int w, int piece)
{
    // piece: 0 left cap, 1 middle tile, 2 right cap. The groove is 5 rows high.
    Canvas c(w, 5, false);
    const QColor rows[5] = {QColor(120, 120, 124), QColor(160, 162, 166), QColor(188, 190, 194),
                            QColor(206, 208, 212), QColor(226, 228, 230)};
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < w; ++x) {
            // Only the outermost column of a cap loses its top and bottom pixel, which rounds the
            // end. The middle piece is never cut, even at a width of 1, so repeating it leaves no
            // notches.
            const bool rounded = (piece == 0 && x == 0) || (piece == 2 && x == w - 1);
            if (rounded && (y == 0 || y == 4))
                continue;
            // One cell is one picture pixel; at scale 2 the painter makes it a block of 2 by 2
            // device pixels.
            c.p.fillRect(x, y, 1, 1, rows[y]);
        }
    return c.done();
}

QImage knob(QColor top, QColor bottom, QColor edge)
{
    // 12 wide; the body sits in rows 6 to 23 so that, drawn 3 rows above the control,
    // it centres on the track.
    Canvas c(12, 24);
    QLinearGradient g(0, 6, 0, 23);
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    // A box with two rounded upper corners whose lower sides run together to a point at y = 23.
    QPainterPath body;
    body.moveTo(1, 7);
    body.quadTo(1, 6, 2, 6);
    body.lineTo(10, 6);
    body.quadTo(11, 6, 11, 7);
    body.lineTo(11, 17);
    body.lineTo(6, 23);
    body.lineTo(1, 17);
    body.closeSubpath();
    c.p.setPen(QPen(edge, 1));
    c.p.setBrush(g);
    // The half-pixel shift puts the upright sides at x = 1.5 and 11.5, so at scale 1 the 1-wide
    // outline fills columns 1 and 11 instead of blurring over two columns each.
    c.p.drawPath(body.translated(0.5, 0.0));
    c.p.setPen(QPen(QColor(255, 255, 255, 120), 1));
    c.p.drawLine(QPointF(3, 8), QPointF(9, 8));
    return c.done();
}

// The outline alternates eight teeth with eight gaps, one every 22.5 degrees. Even steps lie on
// the outer radius and odd ones on the inner, 15.04 and 11.52 for size 32. Each step adds an edge
// 18.75 degrees wide, and the 3.75 degrees left between steps form the sloping flanks.
QImage gear(int size)
{
    Canvas c(size, size);
    const QPointF centre(size / 2.0, size / 2.0);
    QPainterPath teeth;
    const int n = 8;
    for (int i = 0; i < n * 2; ++i) {
        const double a = M_PI * i / n;
        const double r = (i % 2 == 0) ? size * 0.47 : size * 0.36;
        const double a1 = a - M_PI / (n * 2.4);
        const double a2 = a + M_PI / (n * 2.4);
        const QPointF p1(centre.x() + r * std::cos(a1), centre.y() + r * std::sin(a1));
        const QPointF p2(centre.x() + r * std::cos(a2), centre.y() + r * std::sin(a2));
        if (i == 0)
            teeth.moveTo(p1);
        else
            teeth.lineTo(p1);
        teeth.lineTo(p2);
    }
    teeth.closeSubpath();
    QRadialGradient g(centre, size * 0.5);
    g.setColorAt(0, QColor(190, 194, 200));
    g.setColorAt(1, QColor(100, 106, 116));
    c.p.setPen(QPen(QColor(60, 64, 72), 1));
    c.p.setBrush(g);
    c.p.drawPath(teeth);
    // The hub is a darker disc painted over the gear, not a hole, so it is not transparent.
    c.p.setBrush(QColor(70, 74, 82));
    c.p.drawEllipse(centre, size * 0.12, size * 0.12);
    return c.done();
}

QImage folder(int size)
{
    Canvas c(size, size);
    // Shapes are laid out on a 16-unit grid and stretched by s, but the outline width, the corner
    // radii and the half-pixel offset at the left stay fixed.
    const double s = size / 16.0;
    c.p.setPen(QPen(QColor(150, 110, 30), 1));
    c.p.setBrush(QColor(232, 184, 72));
    c.p.drawRoundedRect(QRectF(0.5, 3.5 * s, 15 * s, 11 * s), 1.5, 1.5);
    c.p.setBrush(QColor(245, 204, 100));
    // Drawn after the body, so that the tab covers the body's upper edge: it reaches down to 5
    // while the body starts at 3.5.
    c.p.drawRoundedRect(QRectF(0.5, 2 * s, 6 * s, 3 * s), 1, 1);
    // The bookmark ribbon.
    c.p.setPen(Qt::NoPen);
    c.p.setBrush(QColor(200, 40, 50));
    QPolygonF ribbon;
    ribbon << QPointF(10 * s, 3 * s) << QPointF(13 * s, 3 * s) << QPointF(13 * s, 11 * s)
           << QPointF(11.5 * s, 9.5 * s) << QPointF(10 * s, 11 * s);
    c.p.drawPolygon(ribbon);
    return c.done();
}

QImage metronome(int size)
{
    Canvas c(size, size);
    // The layout is on a 32-unit grid. Order matters: case, face, arm, then the weight over the
    // arm.
    const double s = size / 32.0;
    QPolygonF body;
    body << QPointF(11 * s, 2 * s) << QPointF(21 * s, 2 * s) << QPointF(27 * s, 30 * s)
         << QPointF(5 * s, 30 * s);
    QLinearGradient g(0, 0, size, 0);
    g.setColorAt(0, QColor(150, 80, 40));
    g.setColorAt(1, QColor(100, 50, 25));
    c.p.setPen(QPen(QColor(60, 30, 15), 1));
    c.p.setBrush(g);
    c.p.drawPolygon(body);
    c.p.setBrush(kLight);
    // The face keeps the pen set for the case, so both have the same brown outline.
    c.p.drawRect(QRectF(10 * s, 8 * s, 12 * s, 16 * s));
    c.p.setPen(QPen(QColor(50, 50, 56), 1.6 * s, Qt::SolidLine, Qt::RoundCap));
    c.p.drawLine(QPointF(16 * s, 25 * s), QPointF(22 * s, 5 * s));
    c.p.setBrush(QColor(200, 170, 60));
    c.p.setPen(Qt::NoPen);
    c.p.drawRect(QRectF(18.5 * s, 12 * s, 3 * s, 3 * s));
    return c.done();
}

QImage printer(int size)
{
    Canvas c(size, size);
    const double s = size / 24.0;
    c.p.setPen(QPen(QColor(90, 94, 100), 1));
    c.p.setBrush(kLight);
    // The sheet going in is drawn before the body, which hides its lower end: the sheet reaches
    // 9.5 and the body begins at 8.5.
    c.p.drawRect(QRectF(6.5 * s, 1.5 * s, 11 * s, 8 * s));
    QLinearGradient g(0, 8 * s, 0, 19 * s);
    g.setColorAt(0, QColor(170, 174, 182));
    g.setColorAt(1, QColor(110, 114, 122));
    c.p.setBrush(g);
    c.p.drawRoundedRect(QRectF(1.5 * s, 8.5 * s, 21 * s, 10 * s), 2, 2);
    c.p.setBrush(kLight);
    // The sheet coming out is drawn after the body and overlaps its foot, from 15.5 to 22.5
    // against a body ending at 18.5.
    c.p.drawRect(QRectF(6.5 * s, 15.5 * s, 11 * s, 7 * s));
    c.p.setPen(QPen(QColor(150, 154, 160), 1));
    c.p.drawLine(QPointF(8.5 * s, 18 * s), QPointF(15.5 * s, 18 * s));
    c.p.drawLine(QPointF(8.5 * s, 20 * s), QPointF(13.5 * s, 20 * s));
    c.p.setPen(Qt::NoPen);
    c.p.setBrush(QColor(80, 200, 90));
    c.p.drawEllipse(QPointF(19 * s, 11 * s), 1 * s, 1 * s);
    return c.done();
}

QImage update(int size)
{
    Canvas c(size, size);
    const QPointF centre(size / 2.0, size / 2.0);
    // The gradient's centre lies up and to the left of the disc's, which gives the disc a lit
    // side. That offset is fixed and does not grow with size.
    QRadialGradient g(centre - QPointF(4, 4), size * 0.6);
    g.setColorAt(0, QColor(120, 190, 250));
    g.setColorAt(1, QColor(30, 90, 170));
    c.p.setPen(QPen(QColor(20, 60, 120), 1));
    c.p.setBrush(g);
    c.p.drawEllipse(centre, size * 0.44, size * 0.44);
    // Two arrows chasing each other round the disc.
    c.p.setPen(QPen(kLight, 2.6, Qt::SolidLine, Qt::RoundCap));
    c.p.setBrush(Qt::NoBrush);
    const QRectF arc(size * 0.25, size * 0.25, size * 0.5, size * 0.5);
    // The arcs cover 30 to 150 and 210 to 330 degrees, half a turn apart. The heads below follow
    // the same symmetry: each point of h2 is 1 minus the matching point of h1, as 0.70, 0.24
    // becomes 0.30, 0.76.
    c.p.drawArc(arc, 30 * 16, 120 * 16);
    c.p.drawArc(arc, 210 * 16, 120 * 16);
    c.p.setPen(Qt::NoPen);
    c.p.setBrush(kLight);
    QPolygonF h1, h2;
    h1 << QPointF(size * 0.70, size * 0.24) << QPointF(size * 0.80, size * 0.42)
       << QPointF(size * 0.60, size * 0.40);
    h2 << QPointF(size * 0.30, size * 0.76) << QPointF(size * 0.20, size * 0.58)
       << QPointF(size * 0.40, size * 0.60);
    c.p.drawPolygon(h1);
    c.p.drawPolygon(h2);
    return c.done();
}

// Draws onto the caller's painter and leaves its pen and brush changed. The row starts at C, and
// black keys come last because they lie over the borders of the white ones.
void keys(QPainter& p, const QRectF& area, int whites)
{
    const double kw = area.width() / whites;
    p.setPen(QPen(QColor(70, 70, 76), 1));
    p.setBrush(kLight);
    for (int i = 0; i < whites; ++i)
        p.drawRect(QRectF(area.left() + i * kw, area.top(), kw, area.height()));
    p.setBrush(QColor(30, 30, 34));
    p.setPen(Qt::NoPen);
    static const bool hasBlack[7] = {true, true, false, true, true, true, false};
    // The last white key has no black key after it, so nothing sticks out of the area. Seven white
    // keys give five black ones.
    for (int i = 0; i < whites - 1; ++i)
        if (hasBlack[i % 7])
            p.drawRect(
                QRectF(area.left() + (i + 1) * kw - kw * 0.3, area.top(), kw * 0.6, area.height() * 0.6));
}

QImage pianoIcon(int size)
{
    Canvas c(size, size, false);
    // For size 32 the keyboard is 30 by 18, so a white key is 30 / 7, about 4.29, wide. Without
    // smoothing its edges fall on whole device pixels.
    keys(c.p, QRectF(1, 7, size - 2, size - 14), 7);
    return c.done();
}

QImage mascot(int size)
{
    Canvas c(size, size);
    // Positions are on a 100-unit grid and painted from back to front: body, belly, eyes with
    // their glints, beak, feet, then the note.
    const double s = size / 100.0;
    // A round little bird with a note on its head.
    QRadialGradient body(QPointF(42 * s, 42 * s), 48 * s);
    body.setColorAt(0, QColor(255, 210, 120));
    body.setColorAt(1, QColor(230, 140, 40));
    c.p.setPen(QPen(QColor(120, 70, 20), 1.5));
    c.p.setBrush(body);
    c.p.drawEllipse(QPointF(50 * s, 58 * s), 36 * s, 34 * s);
    c.p.setBrush(QColor(250, 236, 200));
    c.p.drawEllipse(QPointF(50 * s, 68 * s), 20 * s, 16 * s);
    c.p.setBrush(kInk);
    c.p.setPen(Qt::NoPen);
    c.p.drawEllipse(QPointF(38 * s, 48 * s), 4.5 * s, 5 * s);
    c.p.drawEllipse(QPointF(62 * s, 48 * s), 4.5 * s, 5 * s);
    c.p.setBrush(kLight);
    c.p.drawEllipse(QPointF(39.5 * s, 46.5 * s), 1.5 * s, 1.5 * s);
    c.p.drawEllipse(QPointF(63.5 * s, 46.5 * s), 1.5 * s, 1.5 * s);
    c.p.setBrush(QColor(240, 110, 40));
    QPolygonF beak;
    beak << QPointF(44 * s, 56 * s) << QPointF(56 * s, 56 * s) << QPointF(50 * s, 64 * s);
    c.p.drawPolygon(beak);
    c.p.setBrush(QColor(200, 110, 30));
    c.p.drawEllipse(QPointF(38 * s, 92 * s), 8 * s, 3 * s);
    c.p.drawEllipse(QPointF(62 * s, 92 * s), 8 * s, 3 * s);
    c.p.setBrush(kInk);
    c.p.drawEllipse(QPointF(44 * s, 20 * s), 7 * s, 5 * s);
    // The stem starts at x = 50.5, just inside the note head's right edge at 44 + 7 = 51, so the
    // two join without a gap.
    c.p.setPen(QPen(kInk, 2.5 * s));
    c.p.drawLine(QPointF(50.5 * s, 20 * s), QPointF(50.5 * s, 3 * s));
    c.p.drawLine(QPointF(50.5 * s, 3 * s), QPointF(60 * s, 9 * s));
    return c.done();
}

QImage whiteBackdrop()
{
    // There is no Canvas to enlarge this one, so the scale is applied here: 130 by 20 becomes 260
    // by 40 at scale 2. It is opaque and pure white, not kLight.
    QImage image(130 * gScale, 20 * gScale, QImage::Format_ARGB32);
    image.fill(QColor(255, 255, 255));
    return image;
}

} // namespace

// A drawer takes no arguments, so the density reaches it through gScale, which goes back to 1
// afterwards. Calls must not overlap or nest, since they share that one variable.
QImage Draw(const Drawer& drawer, int scale)
{
    gScale = scale;
    QImage image = drawer();
    gScale = 1;
    return image;
}

// Nothing is drawn here; each entry is drawn when its function is called, at the scale then in
// force. Several entries share one drawer and differ only in size, direction or colours.
std::vector<std::pair<QString, Drawer>> AllPictures()
{
    // These two are captured by value because the functions are called after this one has returned
    // and its locals are gone.
    const QColor black(20, 20, 20);
    const QColor grey(150, 150, 150);
    return {
        {QStringLiteral("AdvancedPreferences32.png"), [] { return gear(32); }},
        {QStringLiteral("bookmark_folder.png"), [] { return folder(16); }},
        {QStringLiteral("Pindle.png"), [] { return mascot(100); }},
        {QStringLiteral("hp.png"), [] { return speaker(16, 16, 2); }},
        {QStringLiteral("metronome.png"), [] { return metronome(32); }},
        {QStringLiteral("printer.png"), [] { return printer(24); }},
        {QStringLiteral("Update32.png"), [] { return update(32); }},
        {QStringLiteral("DownArrow.png"), [black] { return triangle(9, true, black); }},
        {QStringLiteral("RightArrow.png"), [black] { return triangle(9, false, black); }},
        {QStringLiteral("DownArrowGrey.png"), [grey] { return triangle(9, true, grey); }},
        {QStringLiteral("RightArrowGrey.png"), [grey] { return triangle(9, false, grey); }},
        {QStringLiteral("SmallR.png"), [] { return octaveArrow(true); }},
        {QStringLiteral("SmallL.png"), [] { return octaveArrow(false); }},
        {QStringLiteral("Harmovia128.png"), [] { return PaintAppIcon(128 * gScale); }},
        {QStringLiteral("piano.png"), [] { return pianoIcon(32); }},
        {QStringLiteral("arrow_L.png"), [] { return rotateArrow(false); }},
        {QStringLiteral("arrow_R.png"), [] { return rotateArrow(true); }},
        {QStringLiteral("WhiteBK.png"), [] { return whiteBackdrop(); }},
        {QStringLiteral("SliderAKnobPressed.png"),
         [] { return knob(QColor(90, 150, 230), QColor(20, 70, 160), QColor(10, 40, 100)); }},
        {QStringLiteral("SliderAKnobNormal.png"),
         [] { return knob(QColor(150, 195, 250), QColor(50, 110, 210), QColor(20, 60, 130)); }},
        {QStringLiteral("SliderGKnobDisabled.png"),
         [] { return knob(QColor(236, 236, 236), QColor(200, 200, 200), QColor(170, 170, 170)); }},
        {QStringLiteral("SliderGRight.png"), [] { return sliderTrack(4, 2); }},
        {QStringLiteral("SliderGMiddle.png"), [] { return sliderTrack(1, 1); }},
        {QStringLiteral("SliderGLeft.png"), [] { return sliderTrack(4, 0); }},
        {QStringLiteral("SliderGKnobPressed.png"),
         [] { return knob(QColor(170, 174, 182), QColor(90, 96, 106), QColor(60, 64, 72)); }},
        {QStringLiteral("SliderGKnobNormal.png"),
         [] { return knob(QColor(226, 228, 232), QColor(150, 156, 166), QColor(90, 94, 102)); }},
        {QStringLiteral("volume_high.png"), [] { return speaker(13, 13, 2); }},
        {QStringLiteral("volume_low.png"), [] { return speaker(6, 11, 0); }},
    };
}

} // namespace gen
