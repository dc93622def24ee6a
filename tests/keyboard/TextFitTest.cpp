// A text fitted into its room: shrunk to the smallest readable size, then a shorter form, then
// nothing.
#include "keyboard/TextFit.h"

#include <gtest/gtest.h>

namespace {

// A font whose letters are half as wide as its size and whose lines are as tall as it.
QSize HalfWidthFont(const QString& text, int size)
{
    int widest = 0;
    for (const QString& line : text.split(QLatin1Char('\n')))
        widest = std::max(widest, static_cast<int>(line.size()) * size / 2);
    return {widest, static_cast<int>(text.count(QLatin1Char('\n')) + 1) * size};
}

} // namespace

TEST(TextFit, ShrinksThenShortensThenLeavesOut)
{
    struct Case {
        const char* why;
        QSize room;
        const char* expectedText;
        int expectedSize;
    };
    // "C#4" (3 letters), then "C#" on one line, then "C" over "#".
    const QStringList forms{QStringLiteral("C#4"), QStringLiteral("C#"), QStringLiteral("C\n#")};
    const Case cases[] = {
        {"fits at the setting", {20, 20}, "C#4", 12},
        {"shrinks in steps of 2", {15, 20}, "C#4", 10},
        {"at the smallest size", {12, 20}, "C#4", 8},
        {"a shorter form at the largest size it fits", {11, 20}, "C#", 10},
        {"the narrow form", {6, 30}, "C\n#", 12},
        {"the narrow form shrinks too", {4, 20}, "C\n#", 8},
        {"too low for the narrow form", {6, 11}, "", 0},
        {"nothing fits", {3, 20}, "", 0},
    };
    for (const Case& c : cases) {
        const hv::FittedText fitted = hv::FitText(forms, c.room, 12, hv::kSmallestLabelSize, HalfWidthFont);
        EXPECT_EQ(fitted.text, QString::fromUtf8(c.expectedText)) << c.why;
        EXPECT_EQ(fitted.size, c.expectedSize) << c.why;
    }
}

TEST(TextFit, SizesStepDownToTheSmallestButKeepASmallSetting)
{
    EXPECT_EQ(hv::FitSizes(13, 8), (QList<int>{13, 11, 9}));
    EXPECT_EQ(hv::FitSizes(12, 8), (QList<int>{12, 10, 8}));
    EXPECT_EQ(hv::FitSizes(6, 8), (QList<int>{6}));
}
