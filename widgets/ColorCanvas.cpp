#include "widgets/ColorCanvas.h"

#include "widgets/Graphics.h"

#include <QColorDialog>

ColorCanvas::ColorCanvas(QWidget* parent) : DrawnControl(parent)
{
    // Space or Return opens the colour picker, as a click does.
    PressableFromKeyboard();
}

void ColorCanvas::Event_Open()
{
    emit Open();
}

void ColorCanvas::Event_Paint(Graphics& g)
{
    const int w = g.Width();
    const int h = g.Height();
    // The colour with its black edge, all inside the well (from (1, 1) at full size the right
    // and bottom edges fell outside the control).
    g.SetForeColor(MyColor);
    g.FillRect(0, 0, w, h);
    g.SetForeColor(0x000000u);
    g.DrawRect(0, 0, w, h);
}

bool ColorCanvas::SelectColor(QColor& colour, const QString& prompt)
{
    const QColor chosen = QColorDialog::getColor(colour, this, prompt);
    if (!chosen.isValid())
        return false;
    colour = chosen;
    return true;
}

bool ColorCanvas::Event_MouseDown(int x, int y)
{
    QColor c = hv::ColorFromRgb(MyColor);
    if (SelectColor(c, ColorCanvasStrings::kSelectColor())) {
        MyColor = hv::RgbFromColor(c);
        Invalidate(true);
    }
    emit MouseDown(x, y);
    // No holder in the application claims the rest of the click.
    return false;
}
