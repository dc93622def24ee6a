/*
 * Draws shapes, text and pictures through a QPainter that is either made here over a picture's own
 * pixels or lent by the caller. Shapes and text use one current colour and one current font kept
 * in the object, so set those before drawing. Over a null or empty picture there is no painter:
 * the drawing calls then return at once, while text can still be measured. A painter made here is
 * ended by the destructor, which then marks the picture changed, so let the Graphics go before the
 * picture is shown.
 */
#include "widgets/Graphics.h"

#include "theory/Numbers.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>

namespace hv {

QColor ColorFromRgb(unsigned rgb)
{
    // Bits above the low 24 are ignored and the colour is opaque: 0xE6E6E6 gives 230, 230, 230.
    return QColor(int((rgb >> 16) & 0xFF), int((rgb >> 8) & 0xFF), int(rgb & 0xFF));
}

unsigned RgbFromColor(const QColor& colour)
{
    // Alpha is dropped, so a half-transparent colour does not survive the trip there and back.
    return (unsigned(colour.red()) << 16) | (unsigned(colour.green()) << 8) | unsigned(colour.blue());
}

QFont FontNamed(const QString& name, int pixels, bool bold, bool italic, bool underline)
{
    QFont font;
    if (name.isEmpty() || name == QLatin1String("System"))
        font = QGuiApplication::font();
    else if (name == QLatin1String("SmallSystem"))
        font = QFontDatabase::systemFont(QFontDatabase::SmallestReadableFont);
    else
        font = QFont(name);
    // Set after the family is chosen, because each branch above replaces the whole font, size
    // included.
    if (pixels > 0)
        font.setPixelSize(pixels);
    font.setBold(bold);
    font.setItalic(italic);
    font.setUnderline(underline);
    return font;
}

} // namespace hv

Graphics::Graphics(Picture picture)
    : target_(std::move(picture)), width_(target_.Width()), height_(target_.Height()),
      font_(hv::FontNamed(QStringLiteral("System"), 0))
{
    // The painter works on the image inside the shared data, which target_ keeps alive. A picture
    // of zero width or height has a null image and gets no painter.
    if (!target_.isNull() && !target_.Bits().isNull()) {
        owned_ = std::make_unique<QPainter>(&target_.Bits());
        painter_ = owned_.get();
        painter_->setRenderHint(QPainter::Antialiasing, false);
        painter_->setRenderHint(QPainter::TextAntialiasing, true);
        painter_->setFont(font_);
    }
}

// The lent painter is neither ended nor restored: the hint, font, pen and brush set through this
// object stay on it afterwards.
Graphics::Graphics(QPainter& painter, int width, int height)
    : painter_(&painter), width_(width), height_(height), font_(painter.font())
{
    painter_->setRenderHint(QPainter::Antialiasing, false);
}

Graphics::~Graphics()
{
    // End the painting first, then raise the picture's version, so that the next Composed rebuilds
    // from finished pixels instead of returning its cached image.
    if (owned_) {
        owned_->end();
        owned_.reset();
        target_.Touch();
    }
}

void Graphics::SetForeColor(QColor colour)
{
    fore_ = colour;
}

void Graphics::SetForeColor(unsigned rgb)
{
    fore_ = hv::ColorFromRgb(rgb);
}

void Graphics::applyFont()
{
    if (painter_)
        painter_->setFont(font_);
}

void Graphics::SetTextFont(const QString& name)
{
    // A QFont holds its size in points or in pixels and reports -1 for the other. FontNamed starts
    // from a fresh font, so whichever size was in force is put back.
    const int points = font_.pointSize();
    const int pixels = font_.pixelSize();
    const bool b = font_.bold(), i = font_.italic(), u = font_.underline();
    font_ = hv::FontNamed(name, 0, b, i, u);
    if (pixels > 0)
        font_.setPixelSize(pixels);
    else if (points > 0)
        font_.setPointSize(points);
    applyFont();
}

void Graphics::SetTextSize(int points)
{
    // Zero or less goes back to the application font's size.
    font_.setPointSize(points > 0 ? points : QGuiApplication::font().pointSize());
    applyFont();
}

void Graphics::SetTextPixelSize(int pixels)
{
    if (pixels <= 0)
        return SetTextSize(0);
    font_.setPixelSize(pixels);
    applyFont();
}

void Graphics::SetBold(bool on)
{
    font_.setBold(on);
    applyFont();
}

void Graphics::SetItalic(bool on)
{
    font_.setItalic(on);
    applyFont();
}

void Graphics::SetUnderline(bool on)
{
    font_.setUnderline(on);
    applyFont();
}

void Graphics::FillRect(int x, int y, int w, int h)
{
    if (!painter_ || w <= 0 || h <= 0)
        return;
    painter_->fillRect(QRect(x, y, w, h), fore_);
}

void Graphics::DrawRect(int x, int y, int w, int h)
{
    if (!painter_ || w <= 0 || h <= 0)
        return;
    // Four fills, so the outline covers exactly the rectangle's border pixels at any ratio.
    painter_->fillRect(QRect(x, y, w, 1), fore_);
    // The last row inside the rectangle: y 10 and h 5 cover rows 10 to 14.
    painter_->fillRect(QRect(x, y + h - 1, w, 1), fore_);
    painter_->fillRect(QRect(x, y, 1, h), fore_);
    painter_->fillRect(QRect(x + w - 1, y, 1, h), fore_);
}

void Graphics::FillRoundRect(int x, int y, int w, int h, int arcW, int arcH)
{
    if (!painter_ || w <= 0 || h <= 0)
        return;
    painter_->setPen(Qt::NoPen);
    painter_->setBrush(fore_);
    // The arcs are whole corner diameters while Qt takes radii, so an arc of 8 becomes a radius of
    // 4.
    painter_->drawRoundedRect(QRectF(x, y, w, h), arcW / 2.0, arcH / 2.0);
    painter_->setBrush(Qt::NoBrush);
}

void Graphics::DrawRoundRect(int x, int y, int w, int h, int arcW, int arcH)
{
    if (!painter_ || w <= 0 || h <= 0)
        return;
    painter_->setPen(QPen(fore_, 1.0));
    painter_->setBrush(Qt::NoBrush);
    // A one-pixel pen straddles its path, so the path runs half a pixel inside: x 0 and w 10 give
    // a path from 0.5 to 9.5, whose ink spans 0 to 10.
    painter_->drawRoundedRect(QRectF(x + 0.5, y + 0.5, w - 1, h - 1), arcW / 2.0, arcH / 2.0);
}

void Graphics::FillOval(int x, int y, int w, int h)
{
    if (!painter_ || w <= 0 || h <= 0)
        return;
    painter_->setPen(Qt::NoPen);
    painter_->setBrush(fore_);
    painter_->drawEllipse(QRectF(x, y, w, h));
    painter_->setBrush(Qt::NoBrush);
}

void Graphics::DrawOval(int x, int y, int w, int h)
{
    if (!painter_ || w <= 0 || h <= 0)
        return;
    painter_->setPen(QPen(fore_, 1.0));
    painter_->setBrush(Qt::NoBrush);
    painter_->drawEllipse(QRectF(x + 0.5, y + 0.5, w - 1, h - 1));
}

void Graphics::DrawLine(int x1, int y1, int x2, int y2)
{
    if (!painter_)
        return;
    // Upright and level lines are fills, which take in both ends whichever comes first: from 7 to
    // 3 is 4 + 1 = 5 pixels.
    if (x1 == x2) {
        painter_->fillRect(QRect(x1, std::min(y1, y2), 1, std::abs(y2 - y1) + 1), fore_);
    } else if (y1 == y2) {
        painter_->fillRect(QRect(std::min(x1, x2), y1, std::abs(x2 - x1) + 1, 1), fore_);
    } else {
        painter_->setPen(QPen(fore_, 1.0));
        painter_->drawLine(QPointF(x1 + 0.5, y1 + 0.5), QPointF(x2 + 0.5, y2 + 0.5));
    }
}

void Graphics::DrawString(const QString& text, int x, int y)
{
    if (!painter_ || text.isEmpty())
        return;
    // Set at each call, since the shape calls change the pen and a holder of Painter() may have
    // changed the font.
    painter_->setFont(font_);
    painter_->setPen(fore_);
    painter_->drawText(QPointF(x, y), text);
}

double Graphics::StringWidth(const QString& text) const
{
    return QFontMetricsF(font_).horizontalAdvance(text);
}

int Graphics::TextAscent() const
{
    return hv::Int(QFontMetricsF(font_).ascent());
}

int Graphics::TextHeight() const
{
    return hv::Int(QFontMetricsF(font_).height());
}

void Graphics::DrawPicture(const Picture& picture, int x, int y)
{
    if (!painter_ || picture.isNull())
        return;
    painter_->drawImage(QPointF(x, y), picture.Composed());
}

void Graphics::DrawPicture(const Picture& picture, int dx, int dy, int dw, int dh, int sx, int sy, int sw,
                           int sh)
{
    if (!painter_ || picture.isNull() || dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0)
        return;
    // Qt reads the source rectangle in stored pixels: at ratio 2, sx 10 and sw 20 become 20 and
    // 40. The destination stays logical.
    const qreal r = picture.DevicePixelRatio();
    painter_->drawImage(QRectF(dx, dy, dw, dh), picture.Composed(), QRectF(sx * r, sy * r, sw * r, sh * r));
}
