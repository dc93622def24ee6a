// The gradient family's pixel operations: the vertical gradient fill with inset corner rows,
// the disabled look and the pressed look. The gradient picture builder, the gradient button
// and the mode tab bar all draw with these.
#pragma once

#include "widgets/Picture.h"

#include <QList>
#include <QString>
#include <QStringList>

class Graphics;

namespace hv {

struct GradientInputs {
    int ButtonHeight = 0;
    unsigned StartColor = 0xFFFFFF;
    unsigned EndColor = 0xE6E6E6;
    int Corner = 8;
};

// Colour of row i of a gradient of h rows: row 0 is start, row h is end.
unsigned GradientRowColor(int i, int h, unsigned start, unsigned end);

// x1 and x2 of the line drawn on row i (corner rows are inset).
struct RowSpan {
    int x1;
    int x2;
};
RowSpan GradientRowSpan(int i, int h, int corner, int width);

// Draws rows ButtonHeight down to 0 into g, each a one-pixel line.
void CreateRadiant(Graphics& g, const GradientInputs& in);

// Source drawn into a new width x height picture whose mask makes pure white clear and every
// other pixel half visible. Sets the source's transparency to 1.
Picture MakeDisabledIcon(Picture source, int width, int height);

// Source drawn at fromX into a new picture toX wide (toX 0: width - 1) and height high, each
// non-white pixel darkened by 0.2 in value; the result's white is transparent.
Picture MakePressedIcon(const Picture& source, int fromX, int toX, int width, int height);

// The darkening of the pressed look for one pixel.
QRgb PressedPixel(QRgb pixel);

// Font, size, style and colour of a gradient control's caption.
struct CaptionStyle {
    QString TextFont;
    int TextSize = 0;
    bool TextBold = false;
    bool TextItalic = false;
    bool TextUnderline = false;
    unsigned TextColor = 0x000000;
};

// Sets g up for the caption and returns the baseline that centres it in buttonHeight rows.
int ApplyCaptionStyle(Graphics& g, const CaptionStyle& style, int buttonHeight);
// The width of each text in the caption's own font, measured as the caption is drawn, so that
// segments are centred on what is painted rather than on the control's default font.
QList<int> CaptionWidths(const QStringList& texts, const CaptionStyle& style);

// The control's shape in the outline's colour: corner > 0 rounded with that corner, 0 a
// rectangle, -1 an oval, below that nothing. fill draws it solid, else its outline.
void DrawShape(Graphics& g, int x, int y, int w, int h, int corner, bool fill);

} // namespace hv
