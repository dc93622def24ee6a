#include "platform/ReadableColours.h"

#include <algorithm>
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

// The colour moved away from text until text reads on it with room to spare (a few steps).
QColor ReadableUnder(QColor colour, const QColor& text)
{
    const bool textIsLight = RelativeLuminance(text) > 0.5;
    for (int step = 0; step < 20 && ContrastRatio(colour, text) < kChosenTextContrast; ++step)
        colour = textIsLight ? colour.darker(112) : colour.lighter(112);
    return colour;
}

void SetAllGroups(QPalette& palette, QPalette::ColorRole role, const QColor& colour)
{
    palette.setColor(QPalette::Active, role, colour);
    palette.setColor(QPalette::Inactive, role, colour);
    palette.setColor(QPalette::Disabled, role, colour);
}

} // namespace

double ContrastRatio(const QColor& a, const QColor& b)
{
    const double la = RelativeLuminance(a);
    const double lb = RelativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor ReadableTextOn(const QColor& background)
{
    const QColor black(0, 0, 0);
    const QColor white(0xFF, 0xFF, 0xFF);
    return ContrastRatio(black, background) >= ContrastRatio(white, background) ? black : white;
}

QColor ReadableOn(const QColor& preferred, const QColor& background)
{
    return ContrastRatio(preferred, background) >= kReadableContrast ? preferred : ReadableTextOn(background);
}

QColor ReadableShadeOn(const QColor& preferred, const QColor& background, double minimum)
{
    if (ContrastRatio(preferred, background) >= minimum)
        return preferred;
    // Away from the background: lighter on a dark ground, darker on a light one.
    const bool lighten = ReadableTextOn(background) == QColor(0xFF, 0xFF, 0xFF);
    QColor shade = preferred.toHsl();
    for (int step = 0; step < 20; ++step) {
        const int lightness = shade.lightness() + (lighten ? 12 : -12);
        shade.setHsl(shade.hslHue(), shade.hslSaturation(), std::clamp(lightness, 0, 255));
        if (ContrastRatio(shade, background) >= minimum)
            return shade.toRgb();
    }
    return ReadableTextOn(background);
}

void SetItemTextReadable(QPalette& palette, const QColor& rowBackground)
{
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::Text,
                         ReadableOn(palette.color(group, QPalette::Text), rowBackground));
        palette.setColor(group, QPalette::HighlightedText,
                         ReadableOn(palette.color(group, QPalette::HighlightedText),
                                    palette.color(group, QPalette::Highlight)));
    }
}

QPalette PaletteOnBackground(const QColor& window, const QPalette& desktop)
{
    const QColor text = ReadableTextOn(window);
    const bool light = text == QColor(0, 0, 0);
    const QColor base = light ? QColor(0xFF, 0xFF, 0xFF) : QColor(0x1E, 0x1E, 0x1E);
    const QColor alternateBase = light ? QColor(0xF0, 0xF0, 0xF0) : QColor(0x2D, 0x2D, 0x2D);
    const QColor button = light ? QColor(0xEF, 0xEF, 0xEF) : QColor(0x3A, 0x3A, 0x3A);
    // Disabled text stays apart from its ground without reading as enabled.
    const QColor disabledText = light ? QColor(0x8C, 0x8C, 0x8C) : QColor(0x80, 0x80, 0x80);

    QPalette palette(button, window);
    SetAllGroups(palette, QPalette::Window, window);
    SetAllGroups(palette, QPalette::Base, base);
    SetAllGroups(palette, QPalette::AlternateBase, alternateBase);
    SetAllGroups(palette, QPalette::Button, button);
    SetAllGroups(palette, QPalette::Light, button.lighter(150));
    SetAllGroups(palette, QPalette::Midlight, button.lighter(115));
    SetAllGroups(palette, QPalette::Mid, button.darker(130));
    SetAllGroups(palette, QPalette::Dark, button.darker(160));
    SetAllGroups(palette, QPalette::Shadow, QColor(0, 0, 0));
    SetAllGroups(palette, QPalette::BrightText, light ? QColor(0xFF, 0xFF, 0xFF) : QColor(0, 0, 0));
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        palette.setColor(QPalette::Active, role, text);
        palette.setColor(QPalette::Inactive, role, text);
        palette.setColor(QPalette::Disabled, role, disabledText);
    }
    SetAllGroups(palette, QPalette::PlaceholderText,
                 light ? QColor(0x6E, 0x6E, 0x6E) : QColor(0xA0, 0xA0, 0xA0));

    // The desktop's selection hue, under white text on a light palette's lists.
    const QColor highlightedText = light ? QColor(0xFF, 0xFF, 0xFF) : QColor(0, 0, 0);
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        const QColor highlight = ReadableUnder(desktop.color(group, QPalette::Highlight), highlightedText);
        palette.setColor(group, QPalette::Highlight, highlight);
        palette.setColor(group, QPalette::HighlightedText, highlightedText);
    }
    SetAllGroups(palette, QPalette::Link, ReadableOn(desktop.color(QPalette::Link), base));
    SetAllGroups(palette, QPalette::LinkVisited, ReadableOn(desktop.color(QPalette::LinkVisited), base));
    const QColor tipBase = desktop.color(QPalette::ToolTipBase);
    SetAllGroups(palette, QPalette::ToolTipBase, tipBase);
    SetAllGroups(palette, QPalette::ToolTipText, ReadableOn(desktop.color(QPalette::ToolTipText), tipBase));
    return palette;
}

} // namespace hv
