// Text colours that read on the background drawn behind them, and the full palette of a window
// whose background colour is fixed, so that a desktop palette with light text on dark windows
// cannot put its text on the program's own light colours (or dark text on a dark one).
#pragma once

#include <QColor>
#include <QPalette>

namespace hv {

// The smallest contrast ratio at which text counts as readable.
inline constexpr double kReadableContrast = 4.5;
// The smallest for icons that carry meaning and for focus indicators.
inline constexpr double kGraphicContrast = 3.0;
// Text and ground colours the program chooses itself leave room above kReadableContrast: the
// edges of small anti-aliased letters blend into their ground.
inline constexpr double kChosenTextContrast = 6.0;

// The contrast ratio of two colours by relative luminance, from 1 (equal) to 21 (black on white).
double ContrastRatio(const QColor& a, const QColor& b);

// Black or white, whichever stands out more on background.
QColor ReadableTextOn(const QColor& background);

// preferred when it reads on background, else ReadableTextOn(background).
QColor ReadableOn(const QColor& preferred, const QColor& background);

// preferred, made lighter or darker in small steps, keeping its hue, until it reaches minimum on
// background; ReadableTextOn(background) when no shade of it does.
QColor ReadableShadeOn(const QColor& preferred, const QColor& background, double minimum = kReadableContrast);

// Sets a list row's text colours in every group: the text to read on the row's background, the
// selected text on the highlight, each kept where it already reads.
void SetItemTextReadable(QPalette& palette, const QColor& rowBackground);

// A whole palette for a widget that fills its background with window: every text role reads on
// the colour it is drawn on (window, base, alternate base, button, highlight, tool tip); the
// desktop's highlight hue is kept, made darker or lighter where its text would not read.
QPalette PaletteOnBackground(const QColor& window, const QPalette& desktop);

} // namespace hv
