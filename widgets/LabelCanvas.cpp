/*
 * Paints the backdrop, then the frame, then the text, so that each lies over the one before, and
 * asks for a repaint whenever the text is set.
 */
#include "widgets/LabelCanvas.h"

#include "theory/Numbers.h"
#include "widgets/Graphics.h"

LabelCanvas::LabelCanvas(QWidget* parent) : DrawnControl(parent) { }

void LabelCanvas::SetText(const QString& text)
{
    mText_ = text;
    Invalidate(true);
}

int LabelCanvas::Baseline(int textHeight, int height)
{
    return hv::Int((textHeight - 2) + (height - textHeight) / 2.0);
}

void LabelCanvas::Event_Paint(Graphics& g)
{
    g.DrawPicture(backdrop_, 0, 0);
    g.SetForeColor(0xFFFFFFu);
    g.DrawRect(0, 0, width(), height());
    g.SetTextFont(QStringLiteral("SmallSystem"));
    // The 130-pixel status box is sized for 10-pixel text, not 10 points.
    g.SetTextPixelSize(10);
    g.SetForeColor(0x000000u);
    g.Painter().setClipRect(rect());
    g.DrawString(mText_, 2, Baseline(g.TextHeight(), g.Height()));
}
