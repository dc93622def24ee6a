// The note-marker preview of the keyboard page: a 30 x 30 marker in the chosen shape, outlined
// in the selection colour, with a note name centred in the chosen font and size.
#pragma once

#include <QColor>
#include <QPoint>
#include <QString>

class Graphics;

namespace hv {

struct MarkerLook {
    QString font; // "System" or a family name
    int size = 12; // text size in pixels, as the keyboard draws marker texts
    int shape = 0; // 0 round (the preview draws a circle), else a square
    QColor selection; // the outline
};

// Where the text goes: x centres it on the canvas width, y is its baseline.
QPoint PreviewTextOrigin(int canvasWidth, int canvasHeight, double textWidth, int textHeight);

// Draws the marker into g: fill, outline, then the text in black.
void DrawMarkerPreview(Graphics& g, const QString& text, const MarkerLook& look);

} // namespace hv
