// Texts fitted into their rooms together: shrunk to the smallest readable size, then all in a
// narrower form, then none.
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

// "C#4" (3 letters), then "C#" on one line, then "C" over "#".
hv::TextRoom Name(QSize room)
{
    return {{QStringLiteral("C#4"), QStringLiteral("C#"), QStringLiteral("C\n#")}, room};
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
    const Case cases[] = {
        {"fits at the setting", {20, 20}, "C#4", 12},
        {"shrinks in steps of 2", {15, 20}, "C#4", 10},
        {"at the smallest size", {12, 20}, "C#4", 8},
        {"a shorter form at the largest size it fits", {11, 20}, "C#", 10},
        {"the narrow form", {6, 30}, "C\n#", 12},
        {"the narrow form shrinks too", {4, 20}, "C\n#", 8},
        {"too low for the narrow form", {6, 11}, "", 8},
        {"nothing fits", {3, 20}, "", 8},
    };
    for (const Case& c : cases) {
        const hv::TextRoom name = Name(c.room);
        const hv::GroupFit fit = hv::FitTogether({name}, 12, hv::kSmallestLabelSize, HalfWidthFont);
        EXPECT_EQ(fit.Of(name), QString::fromUtf8(c.expectedText)) << c.why;
        EXPECT_EQ(fit.size, c.expectedSize) << c.why;
    }
}

TEST(TextFit, TextsReadTogetherShareOneSizeAndForm)
{
    // The narrowest room decides for all; a text without narrower forms keeps its own.
    const std::vector<hv::TextRoom> texts{Name({20, 20}), Name({11, 20}), {{QStringLiteral("7")}, {20, 20}}};
    const hv::GroupFit fit = hv::FitTogether(texts, 12, hv::kSmallestLabelSize, HalfWidthFont);
    EXPECT_EQ(fit.size, 10);
    EXPECT_EQ(fit.Of(texts[0]), "C#");
    EXPECT_EQ(fit.Of(texts[1]), "C#");
    EXPECT_EQ(fit.Of(texts[2]), "7");

    // One that fits in no form leaves every one out, rather than some keys named and some not.
    const std::vector<hv::TextRoom> tooNarrow{Name({20, 20}), Name({3, 20})};
    const hv::GroupFit none = hv::FitTogether(tooNarrow, 12, hv::kSmallestLabelSize, HalfWidthFont);
    EXPECT_EQ(none.form, -1);
    EXPECT_EQ(none.Of(tooNarrow[0]), "");
}

TEST(TextFit, SizesStepDownToTheSmallestButKeepASmallSetting)
{
    EXPECT_EQ(hv::FitSizes(13, 8), (QList<int>{13, 11, 9}));
    EXPECT_EQ(hv::FitSizes(12, 8), (QList<int>{12, 10, 8}));
    EXPECT_EQ(hv::FitSizes(6, 8), (QList<int>{6}));
}
