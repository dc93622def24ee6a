/*
 * Paints a marker in layers, so the outline lies over the edge of the fill and the text over both.
 */
#include "prefs/MarkerPreview.h"

#include "theory/Numbers.h"
#include "widgets/Graphics.h"

namespace hv {

namespace {
constexpr int kMarkerSide = 30;
}

QPoint PreviewTextOrigin(int canvasWidth, int canvasHeight, double textWidth, int textHeight)
{
    // On a 30 x 30 canvas, text 20 wide and 12 high starts at x 5 with its baseline at y 21.
    const int spare = Int(canvasWidth - textWidth);
    return {Int(spare / 2.0), Int((canvasHeight + textHeight) / 2.0)};
}

void DrawMarkerPreview(Graphics& g, const QString& text, const MarkerLook& look)
{
    g.SetTextFont(look.font);
    g.SetTextPixelSize(look.size);
    g.SetForeColor(QColor(255, 255, 255));
    if (look.shape == 0)
        g.FillOval(0, 0, kMarkerSide, kMarkerSide);
    else
        g.FillRect(0, 0, kMarkerSide, kMarkerSide);
    g.SetForeColor(look.selection);
    if (look.shape == 0)
        g.DrawOval(0, 0, kMarkerSide, kMarkerSide);
    else
        g.DrawRect(0, 0, kMarkerSide, kMarkerSide);
    // Measured after the font and size are set, because both figures depend on them.
    const QPoint at = PreviewTextOrigin(g.Width(), g.Height(), g.StringWidth(text), g.TextHeight());
    g.SetForeColor(QColor(0, 0, 0));
    g.DrawString(text, at.x(), at.y());
}

} // namespace hv
