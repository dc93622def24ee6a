/*
 * Builds a picture in two passes through BuildPic, first in colour over the gradient and then in
 * black as the mask. The owner sets the size, ratio and look, calls BuildPicButton and fetches the
 * result with GetPic; later field changes need another build.
 */
#include "widgets/GradientPicture.h"

#include "platform/ReadableColours.h"
#include "theory/Numbers.h"
#include "widgets/GradientOps.h"
#include "widgets/Graphics.h"

void GradientPicture::BuildPicButton()
{
    pic_ = Picture(Width, Height, DevicePixelRatio);
    buttonHeight_ = Height;
    {
        Graphics g(pic_);
        hv::CreateRadiant(g, {buttonHeight_, StartColor, EndColor, Corner});
        // A caption reads on the gradient's own colour, whatever the desktop's palette.
        BuildPic(g, BorderColor, hv::RgbFromColor(hv::ReadableTextOn(hv::ColorFromRgb(StartColor))), false);
    }
    pic_.SetTransparent(1);
    Picture mask(Width, Height, DevicePixelRatio);
    {
        Graphics g(mask);
        BuildPic(g, 0x000000, 0x000000, true);
    }
    pic_.SetMask(mask);
}

// An override is called twice per build and must draw the same shape in both passes, or the mask
// will cut the face wrongly.
void GradientPicture::BuildPic(Graphics& g, unsigned lineColor, unsigned textColor, bool maskPass)
{
    // Corners below 1 are square here.
    const int corner = Corner >= 1 ? Corner : 0;
    if (HasBorder) {
        g.SetForeColor(lineColor);
        hv::DrawShape(g, 0, 0, g.Width(), buttonHeight_, corner, maskPass);
    } else if (maskPass) {
        // Keeps the body visible when there is no outline to draw.
        hv::DrawShape(g, 0, 0, g.Width(), buttonHeight_, corner, true);
    }
    if (!Caption.isEmpty()) {
        const int y = hv::ApplyCaptionStyle(
            g, {TextFont, TextSize, TextBold, TextItalic, TextUnderline, textColor}, buttonHeight_);
        g.DrawString(Caption, textOffset_, y);
    }
}
