/*
 * Computes gradients row by row and derives the disabled and pressed looks from the pixels of a
 * finished picture, so they follow whatever was drawn on it. Pure white stands for clear
 * throughout, which is why both looks treat white pixels apart. Nothing is kept between calls. A
 * caption needs ApplyCaptionStyle before it is measured or drawn, since the baseline depends on
 * the font.
 */
#include "widgets/GradientOps.h"

#include "theory/Numbers.h"
#include "widgets/Graphics.h"

#include <QColor>

namespace hv {

// Each channel is weighted by its distance from both ends: from 200 to 100 over 4 rows, row 1
// gives 0.75 * 200 + 0.25 * 100 = 175. A height of 0 or less returns start, which avoids dividing
// by zero.
unsigned GradientRowColor(int i, int h, unsigned start, unsigned end)
{
    if (h <= 0)
        return start;
    const double t = double(i) / h;
    const double u = double(h - i) / h;
    auto mix = [&](int shift) {
        const int s = int((start >> shift) & 0xFF);
        const int e = int((end >> shift) & 0xFF);
        return unsigned(std::clamp(Int(u * s + t * e), 0, 255)) << shift;
    };
    return mix(16) | mix(8) | mix(0);
}

// With corner 8 and width 100, row 0 gives {2, 96}, row 1 {1, 98} and row 2 {0, 100}. From row 3
// on w is negative and the line runs past both sides, so only about corner / 4 rows are really
// inset.
RowSpan GradientRowSpan(int i, int h, int corner, int width)
{
    if (corner < 1)
        return {0, width};
    if (i < corner) {
        const int w = Int(corner / 4.0 - i);
        return {w, width - 2 * w};
    }
    if (i < h - corner)
        return {0, width};
    // Rows counted up from the last one, h - 1, where d is 0.
    const int d = h - i - 1;
    const int w = Int(corner / 4.0 - d);
    return {w, width - 2 * w + d};
}

void CreateRadiant(Graphics& g, const GradientInputs& in)
{
    const int h = in.ButtonHeight;
    if (h <= 0)
        return;
    const int w = g.Width();
    // Row h lies just below a picture h rows high, so the lowest visible row stops one step short
    // of EndColor.
    for (int i = h; i >= 0; --i) {
        g.SetForeColor(GradientRowColor(i, h, in.StartColor, in.EndColor));
        const RowSpan span = GradientRowSpan(i, h, in.Corner, w);
        g.DrawLine(span.x1, i, span.x2, i);
    }
}

Picture MakeDisabledIcon(Picture source, int width, int height)
{
    source.SetTransparent(1);
    Picture result(width, height, source.isNull() ? 1.0 : source.DevicePixelRatio());
    {
        Graphics g(result);
        g.DrawPicture(source, 0, 0);
    }
    // The mask is edited in place and never set back, so it must be the result's own and not a
    // copy.
    Picture mask = result.Mask(true);
    const QImage& pixels = result.Bits();
    QImage& maskPixels = mask.Bits();
    // These are image pixels, not logical ones, and the smaller size keeps both images in bounds.
    const int pw = std::min(pixels.width(), maskPixels.width());
    const int ph = std::min(pixels.height(), maskPixels.height());
    for (int x = 0; x < pw; ++x)
        for (int y = 0; y < ph; ++y) {
            const bool white = (pixels.pixel(x, y) & 0xFFFFFF) == 0xFFFFFF;
            maskPixels.setPixel(x, y, white ? qRgb(255, 255, 255) : qRgb(125, 125, 125));
        }
    mask.Touch();
    return result;
}

QRgb PressedPixel(QRgb pixel)
{
    // White must stay exactly white, or it would no longer count as clear.
    if ((pixel & 0xFFFFFF) == 0xFFFFFF)
        return pixel;
    float h = 0, s = 0, v = 0;
    QColor::fromRgb(pixel).getHsvF(&h, &s, &v);
    // A grey of 204 has value 0.8 and comes out at 0.6, which is 153; values under 0.2 stop at
    // black. Greys have hue -1, which fromHsvF accepts.
    v = std::max(0.0f, v - 0.2f);
    const QColor c = QColor::fromHsvF(h, s, v);
    return qRgba(c.red(), c.green(), c.blue(), qAlpha(pixel));
}

Picture MakePressedIcon(const Picture& source, int fromX, int toX, int width, int height)
{
    if (toX == 0)
        toX = width - 1;
    const qreal ratio = source.isNull() ? 1.0 : source.DevicePixelRatio();
    Picture result(std::max(0, toX), height, ratio);
    {
        Graphics g(result);
        g.DrawPicture(source, fromX, 0);
    }
    QImage& pixels = result.Bits();
    // Logical positions become image pixels here: at ratio 2, a toX of 99 darkens columns 0 to
    // 197.
    const int x0 = std::max(0, Int(fromX * ratio));
    const int x1 = std::min(pixels.width(), Int(toX * ratio));
    for (int x = x0; x < x1; ++x)
        for (int y = 0; y < pixels.height(); ++y)
            pixels.setPixel(x, y, PressedPixel(pixels.pixel(x, y)));
    result.Touch();
    result.SetTransparent(1);
    return result;
}

int ApplyCaptionStyle(Graphics& g, const CaptionStyle& style, int buttonHeight)
{
    g.SetTextFont(style.TextFont);
    g.SetTextSize(style.TextSize);
    g.SetBold(style.TextBold);
    g.SetItalic(style.TextItalic);
    g.SetUnderline(style.TextUnderline);
    g.SetForeColor(style.TextColor);
    // The font must be set by now, as the ascent is read from it: height 30 and ascent 12 give 15
    // + 6 - 1 = 20.
    return Int(buttonHeight / 2.0 + g.TextAscent() / 2.0 - 1);
}

QList<int> CaptionWidths(const QStringList& texts, const CaptionStyle& style)
{
    // Only there to provide a Graphics to measure with; the baseline returned for height 1 is
    // ignored.
    Picture probe(1, 1, 1.0);
    Graphics g(probe);
    ApplyCaptionStyle(g, style, 1);
    QList<int> widths;
    for (const QString& text : texts)
        widths.append(Int(g.StringWidth(text)));
    return widths;
}

// Draws in whatever colour g holds; mask passes without an outline set none and use a new
// Graphics's own.
void DrawShape(Graphics& g, int x, int y, int w, int h, int corner, bool fill)
{
    if (corner > 0) {
        if (fill)
            g.FillRoundRect(x, y, w, h, corner, corner);
        else
            g.DrawRoundRect(x, y, w, h, corner, corner);
    } else if (corner == 0) {
        if (fill)
            g.FillRect(x, y, w, h);
        else
            g.DrawRect(x, y, w, h);
    } else if (corner == -1) {
        if (fill)
            g.FillOval(x, y, w, h);
        else
            g.DrawOval(x, y, w, h);
    }
}

} // namespace hv
