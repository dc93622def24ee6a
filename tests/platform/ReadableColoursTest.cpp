// The palette of a window on a fixed background: whatever the background the user chose and
// whatever the desktop's palette, every text role reads on the role it is drawn on.
#include "platform/ReadableColours.h"

#include "support/DarkPalette.h"

#include <gtest/gtest.h>

namespace {

TEST(ReadableColours, EveryTextRoleReadsOnItsGroundForAnyBackgroundAndDesktop)
{
    const QPalette lightDesktop(QColor(0xEF, 0xEF, 0xEF), QColor(0xEF, 0xEF, 0xEF));
    const QPalette darkDesktop = hv::test::DarkDesktopPalette();
    const struct {
        QPalette::ColorRole text;
        QPalette::ColorRole ground;
    } pairs[] = {
        {QPalette::WindowText, QPalette::Window},         {QPalette::Text, QPalette::Base},
        {QPalette::Text, QPalette::AlternateBase},        {QPalette::ButtonText, QPalette::Button},
        {QPalette::HighlightedText, QPalette::Highlight}, {QPalette::ToolTipText, QPalette::ToolTipBase},
        {QPalette::PlaceholderText, QPalette::Base},      {QPalette::Link, QPalette::Base},
    };
    // The factory light blue, white, a saturated blue, a middle grey, a dark navy, black.
    for (const QColor background : {QColor(0xD3, 0xEB, 0xFC), QColor(0xFF, 0xFF, 0xFF), QColor(0, 0, 0xFF),
                                    QColor(0x80, 0x80, 0x80), QColor(0x10, 0x20, 0x40), QColor(0, 0, 0)}) {
        for (const QPalette* desktop : {&lightDesktop, &darkDesktop}) {
            const QPalette palette = hv::PaletteOnBackground(background, *desktop);
            EXPECT_EQ(palette.color(QPalette::Window), background);
            for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
                for (const auto& pair : pairs) {
                    EXPECT_GE(
                        hv::ContrastRatio(palette.color(group, pair.text), palette.color(group, pair.ground)),
                        hv::kReadableContrast)
                        << background.name().toStdString() << " on "
                        << (desktop == &darkDesktop ? "dark" : "light") << " desktop, roles " << pair.text
                        << "/" << pair.ground << " group " << group;
                }
            }
        }
    }
}

TEST(ReadableColours, ContrastAndTheReadableChoice)
{
    EXPECT_NEAR(hv::ContrastRatio(Qt::black, Qt::white), 21.0, 0.01);
    EXPECT_NEAR(hv::ContrastRatio(QColor(0x76, 0x76, 0x76), Qt::white), 4.54, 0.01);
    EXPECT_DOUBLE_EQ(hv::ContrastRatio(Qt::red, Qt::red), 1.0);
    EXPECT_EQ(hv::ReadableTextOn(QColor(0xD3, 0xEB, 0xFC)), QColor(Qt::black));
    EXPECT_EQ(hv::ReadableTextOn(QColor(0x22, 0x20, 0x20)), QColor(Qt::white));
    // A preferred colour stays while it reads, and gives way when it does not.
    EXPECT_EQ(hv::ReadableOn(QColor(0x19, 0x19, 0x19), QColor(0xD3, 0xEB, 0xFC)), QColor(0x19, 0x19, 0x19));
    EXPECT_EQ(hv::ReadableOn(QColor(0x19, 0x19, 0x19), QColor(0x22, 0x20, 0x20)), QColor(Qt::white));
    // A link's blue is shaded until it reads, on a dark ground lighter, on a light one darker,
    // and keeps its hue.
    for (const QColor ground :
         {QColor(0x22, 0x20, 0x20), QColor(0xD3, 0xEB, 0xFC), QColor(0x80, 0x80, 0x80)}) {
        const QColor shade = hv::ReadableShadeOn(QColor(0x09, 0x86, 0xD3), ground);
        EXPECT_GE(hv::ContrastRatio(shade, ground), hv::kReadableContrast) << ground.name().toStdString();
        if (shade != QColor(Qt::black) && shade != QColor(Qt::white)) {
            EXPECT_NEAR(shade.hslHue(), QColor(0x09, 0x86, 0xD3).hslHue(), 2);
        }
    }
    EXPECT_EQ(hv::ReadableShadeOn(QColor(Qt::blue), Qt::white), QColor(Qt::blue));
}

} // namespace
