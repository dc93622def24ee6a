// The printed page of a main window: its header lines, the product line and the keyboard
// picture scaled to the page width. Coordinates are in 1/72 inch from the printable area's
// top-left corner; fonts are sized in the same unit.
#pragma once

#include "degrees/DegreeCells.h"

#include <QImage>
#include <QSize>
#include <QString>

#include <optional>

class QPainter;
class QPagedPaintDevice;

namespace hv {

// What the page shows, gathered from the main window and its keyboard view.
struct PrintPageContent {
    int page = kPageScales; // the window's mode page; any other value leaves the page blank
    QString keyText; // the key list's selected text
    QString scaleText; // the scale list's selected text
    QString chordText; // the chord list's selected text
    QString suggested; // the custom page's suggested chords
    QString noteNames; // from PrintNoteNames
    QString productLine; // from ProductLine
    QImage picture; // the keyboard as last drawn; may be null
};

// A blank and the note name for every degree of the list: " C D E F G A B".
QString PrintNoteNames(const QList<int>& degrees, int tonic, const NoteTitleFn& title);

// "Harmovia 1.0.0 - <site> -".
QString ProductLine(const QString& version, const QString& site);

// The header line of the page, or nothing for a page value that is not a mode page.
std::optional<QString> PrintHeaderLine(const PrintPageContent& content);

// The keyboard picture's printed size: ratio = (width + 50) / page width, proportions kept.
QSize PrintPictureSize(QSize picture, double pageWidth);

// Draws the page with g in 1/72-inch units; pageWidth is the printable width in the same unit.
// The product line stands at x 300 beside the header, or on a line of its own under it when
// the header's notes reach it (the custom page's suggestion then starts a line lower). The
// suggestion's lines wrap within pageWidth, and the keyboard picture moves down under them
// where they run past its place.
void DrawPrintPage(QPainter& g, const PrintPageContent& content, double pageWidth);

// Draws the page on a printer or PDF writer at 72 logical dots per inch. False when the
// device cannot be painted on (for example an output file that cannot be written).
bool PrintPageOn(QPagedPaintDevice& device, const PrintPageContent& content);

} // namespace hv
