// A dark desktop palette such as a Qt theme tool's "darker" scheme sets on the application:
// light text on dark windows, lists and buttons.
#pragma once

#include <QColor>
#include <QPalette>

namespace hv::test {

// Roles that no call below names keep what a default-constructed QPalette gives them. Each colour
// is a 0xRRGGBB number, which QColor reads as fully opaque: 0x12608A, the active highlight, is red
// 18, green 96, blue 138.
inline QPalette DarkDesktopPalette()
{
    QPalette p;
    // Takes one colour for both the active and the inactive group, so a window that loses the
    // focus keeps its look, and a second for disabled widgets. Passing the same colour twice, as
    // for Window or Link, leaves a disabled widget's role unchanged.
    const auto set = [&p](QPalette::ColorRole role, QColor active, QColor disabled) {
        p.setColor(QPalette::Active, role, active);
        p.setColor(QPalette::Inactive, role, active);
        p.setColor(QPalette::Disabled, role, disabled);
    };
    const QColor white(0xFFFFFF);
    // The disabled colour of most text roles; BrightText and ToolTipText stay white instead.
    const QColor grey(0x808080);
    set(QPalette::Window, QColor(0x222020), QColor(0x222020));
    set(QPalette::WindowText, white, grey);
    set(QPalette::Base, QColor(0x3D3D3D), QColor(0x2D2D2D));
    set(QPalette::AlternateBase, QColor(0x5C5B5A), QColor(0x4C4B4A));
    set(QPalette::Text, white, grey);
    set(QPalette::Button, QColor(0x424245), QColor(0x323235));
    set(QPalette::ButtonText, white, grey);
    set(QPalette::BrightText, white, white);
    set(QPalette::Light, QColor(0x979797), QColor(0x979797));
    set(QPalette::Midlight, QColor(0x5E5C64), QColor(0x5E5C64));
    set(QPalette::Mid, QColor(0x4A4947), QColor(0x4A4947));
    set(QPalette::Dark, QColor(0x302F2E), QColor(0x302F2E));
    set(QPalette::Shadow, QColor(Qt::black), QColor(Qt::black));
    set(QPalette::Highlight, QColor(0x12608A), QColor(0x3A3A3A));
    set(QPalette::HighlightedText, QColor(0xF9F9F9), grey);
    set(QPalette::Link, QColor(0x0986D3), QColor(0x0986D3));
    set(QPalette::LinkVisited, QColor(0xA70B06), QColor(0xA70B06));
    set(QPalette::ToolTipBase, QColor(0x3F3F36), QColor(0x3F3F36));
    set(QPalette::ToolTipText, white, white);
    set(QPalette::PlaceholderText, QColor(0xB0B0B0), grey);
    return p;
}

} // namespace hv::test
