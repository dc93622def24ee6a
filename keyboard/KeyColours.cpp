#include "keyboard/KeyColours.h"

#include <cmath>

namespace hv {

namespace {

double Linear(double channel)
{
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

double RelativeLuminance(const QColor& c)
{
    const QColor rgb = c.toRgb();
    return 0.2126 * Linear(rgb.redF()) + 0.7152 * Linear(rgb.greenF()) + 0.0722 * Linear(rgb.blueF());
}

} // namespace

QColor MarkerTextColour(const QColor& marker)
{
    const double l = RelativeLuminance(marker);
    const double againstBlack = (l + 0.05) / 0.05;
    const double againstWhite = 1.05 / (l + 0.05);
    return againstBlack >= againstWhite ? QColor(0, 0, 0) : QColor(0xFF, 0xFF, 0xFF);
}

} // namespace hv
