// The gradient fill, its corner insets, the built gradient picture and the two derived looks.
#include "widgets/GradientOps.h"
#include "widgets/GradientPicture.h"
#include "widgets/Graphics.h"

#include <gtest/gtest.h>

namespace {

// Reads the composed image rather than the raw bits, so a pixel hidden by the picture's
// transparency counts as clear even though its stored colour is still there.
bool clearAt(const Picture& pic, int x, int y)
{
    return qAlpha(pic.Composed().pixel(x, y)) == 0;
}

} // namespace

TEST(Gradient, RowColoursRunFromStartTowardsEnd)
{
    struct Case {
        int row;
        unsigned expected;
    };
    // &h333333 to &hB3B3B3 over 10 rows: each row adds 12.8 per channel, truncated.
    const Case cases[] = {{0, 0x333333}, {1, 0x3F3F3F}, {5, 0x737373}, {9, 0xA6A6A6}, {10, 0xB3B3B3}};
    // Each channel goes from 51 to 179. Row 1 gives 51 + 12.8 = 63.8, cut to 63 (0x3F), and row 9
    // gives 166.2, cut to 166 (0xA6). Row 10 is one past the last of the 10 rows and is where the
    // end colour is reached exactly.
    for (const Case& c : cases)
        EXPECT_EQ(hv::GradientRowColor(c.row, 10, 0x333333, 0xB3B3B3), c.expected) << "row " << c.row;
    EXPECT_EQ(hv::GradientRowColor(4, 10, 0x123456, 0x123456), 0x123456u);
}

TEST(Gradient, CornerRowsAreInset)
{
    struct Case {
        int corner, row, height, width, x1, x2;
    };
    // A row without inset runs from 0 to the width. With corner 8 the outermost rows give 2 and
    // 36, while the next rows inward give 1 and 38 at the top but 1 and 39 at the bottom, so the
    // ends are not mirror images. A corner of zero or less insets nothing.
    const Case cases[] = {
        {8, 0, 20, 40, 2, 36},  {8, 1, 20, 40, 1, 38},  {8, 2, 20, 40, 0, 40},   {8, 18, 20, 40, 1, 39},
        {8, 19, 20, 40, 2, 36}, {8, 10, 20, 40, 0, 40}, {4, 0, 12, 30, 1, 28},   {4, 11, 12, 30, 1, 28},
        {4, 1, 12, 30, 0, 30},  {0, 0, 12, 30, 0, 30},  {-3, 11, 12, 30, 0, 30},
    };
    for (const Case& c : cases) {
        const hv::RowSpan span = hv::GradientRowSpan(c.row, c.height, c.corner, c.width);
        EXPECT_EQ(span.x1, c.x1) << "corner " << c.corner << " row " << c.row;
        EXPECT_EQ(span.x2, c.x2) << "corner " << c.corner << " row " << c.row;
    }
}

TEST(Gradient, BuiltPictureHasItsSizeColoursAndTransparentCorners)
{
    GradientPicture builder;
    builder.StartColor = 0x333333;
    builder.EndColor = 0xB3B3B3;
    builder.BorderColor = 0x000000;
    builder.Corner = 4;
    builder.Width = 20;
    builder.Height = 10;
    // There is no picture until BuildPicButton has run, so the fields are set first and the result
    // is fetched afterwards.
    EXPECT_TRUE(builder.GetPic().isNull());
    builder.BuildPicButton();
    const Picture pic = builder.GetPic();
    ASSERT_FALSE(pic.isNull());
    EXPECT_EQ(pic.Width(), 20);
    EXPECT_EQ(pic.Height(), 10);
    EXPECT_EQ(pic.Transparent(), 1);
    // The outline in the border colour, the inside in the row's gradient colour.
    EXPECT_EQ(pic.Pixel(10, 0) & 0xFFFFFF, 0x000000u);
    // Row 5 of 10 is 51 + 5 * 12.8 = 115, which is 0x73 in each channel.
    EXPECT_EQ(pic.Pixel(10, 5) & 0xFFFFFF, 0x737373u);
    // The corner pixels lie outside the rounded mask; the middle is opaque.
    EXPECT_TRUE(clearAt(pic, 0, 0));
    EXPECT_TRUE(clearAt(pic, 19, 9));
    EXPECT_FALSE(clearAt(pic, 10, 5));
    // GetPic hands out the same picture, so the owner's change is the builder's.
    builder.GetPic().SetTransparent(0);
    // This handle was taken before the change, so it reads 0 only if both handles refer to one
    // picture.
    EXPECT_EQ(pic.Transparent(), 0);
}

TEST(Gradient, SquareCornersAndNoBorderStillMaskTheShape)
{
    GradientPicture builder;
    builder.Corner = 0;
    builder.HasBorder = false;
    // Equal ends give every row the same grey, so the colour check below does not depend on the
    // row.
    builder.StartColor = 0x808080;
    builder.EndColor = 0x808080;
    builder.Width = 12;
    builder.Height = 6;
    builder.BuildPicButton();
    const Picture pic = builder.GetPic();
    EXPECT_FALSE(clearAt(pic, 0, 0));
    EXPECT_FALSE(clearAt(pic, 11, 5));
    EXPECT_EQ(pic.Pixel(0, 0) & 0xFFFFFF, 0x808080u);
}

TEST(Gradient, DefaultColoursLeaveTheWhiteTopRowTransparent)
{
    GradientPicture builder;
    builder.HasBorder = false;
    builder.Width = 40;
    builder.Height = 12;
    builder.BuildPicButton();
    // Column 20 is in the middle of the width, so the rounded corners cannot be what makes this
    // pixel clear.
    EXPECT_TRUE(clearAt(builder.GetPic(), 20, 0));
    EXPECT_FALSE(clearAt(builder.GetPic(), 20, 6));
}

TEST(Gradient, PressedLookDarkensAllButWhite)
{
    EXPECT_EQ(hv::PressedPixel(qRgb(255, 255, 255)), qRgb(255, 255, 255));
    // Value 0.5 becomes 0.3 at the same hue and saturation.
    const QColor lowered = QColor::fromRgb(hv::PressedPixel(qRgb(128, 64, 64)));
    // 128 / 255 is about 0.502, so about 0.302 is expected; the tolerance covers rounding to 8-bit
    // channels.
    EXPECT_NEAR(lowered.valueF(), 128 / 255.0 - 0.2, 0.01);
    EXPECT_EQ(lowered.hsvHue(), QColor(128, 64, 64).hsvHue());
    // Below 0.2 the value stops at black.
    EXPECT_EQ(hv::PressedPixel(qRgb(20, 20, 20)) & 0xFFFFFF, 0x000000u);

    Picture source(10, 4);
    {
        Graphics g(source);
        g.SetForeColor(0x808080u);
        // Only columns 0 to 4 are painted. Columns 5 to 9 keep the white ground, which column 7
        // checks below.
        g.FillRect(0, 0, 5, 4);
    }
    const Picture pressed = hv::MakePressedIcon(source, 0, 0, 10, 4);
    EXPECT_EQ(pressed.Width(), 9); // one column narrower than the control
    EXPECT_EQ(pressed.Transparent(), 1);
    EXPECT_LT(qRed(pressed.Pixel(2, 2)), 0x80);
    EXPECT_EQ(pressed.Pixel(7, 2) & 0xFFFFFF, 0xFFFFFFu);
}

TEST(Gradient, DisabledLookMasksWhiteAndHalvesTheRest)
{
    Picture source(6, 3);
    {
        Graphics g(source);
        g.SetForeColor(0x000000u);
        // The left half is black and the right half stays white, so column 1 tests the fading and
        // column 4 the mask.
        g.FillRect(0, 0, 3, 3);
    }
    const Picture disabled = hv::MakeDisabledIcon(source, 6, 3);
    EXPECT_EQ(source.Transparent(), 1); // the caller's picture is changed too
    const QImage shown = disabled.Composed();
    EXPECT_EQ(qAlpha(shown.pixel(4, 1)), 0);
    EXPECT_NEAR(qAlpha(shown.pixel(1, 1)), 130, 2);
}

TEST(Graphics, ShapesCoverExactlyTheirPixelsAtAnyRatio)
{
    for (const qreal ratio : {1.0, 2.0}) {
        Picture pic(10, 8, ratio);
        {
            Graphics g(pic);
            g.SetForeColor(0x000000u);
            g.FillRect(1, 1, 3, 2);
            g.SetForeColor(0xFF0000u);
            g.DrawRect(5, 1, 4, 5);
            g.DrawLine(0, 7, 9, 7);
        }
        const QImage& bits = pic.Bits();
        // Counts in device pixels, whereas Pixel further down takes logical coordinates that are
        // the same at both ratios.
        auto count = [&](QRgb colour) {
            int n = 0;
            for (int y = 0; y < bits.height(); ++y)
                for (int x = 0; x < bits.width(); ++x)
                    n += (bits.pixel(x, y) & 0xFFFFFF) == colour;
            return n;
        };
        // One logical pixel covers ratio * ratio device pixels, so the 3 by 2 fill counts 6 at
        // ratio 1 and 24 at ratio 2.
        const int area = int(ratio * ratio);
        EXPECT_EQ(count(0x000000), 3 * 2 * area) << ratio;
        // The outline's 14 border pixels and the 10-pixel line.
        EXPECT_EQ(count(0xFF0000), (14 + 10) * area) << ratio;
        EXPECT_EQ(pic.Pixel(4, 1) & 0xFFFFFF, 0xFFFFFFu);
        // A 4 by 5 outline starting at (5, 1) ends at column 8 and row 5, so this is its last
        // corner and column 9 must be untouched.
        EXPECT_EQ(pic.Pixel(8, 5) & 0xFFFFFF, 0xFF0000u);
        EXPECT_EQ(pic.Pixel(9, 5) & 0xFFFFFF, 0xFFFFFFu);
    }
}
