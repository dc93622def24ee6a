// Builds an off-screen gradient picture of a given size with inset corner rows, an optional
// outline and caption, and a mask that clears everything outside the (rounded) shape.
// The keyboard view makes its key pictures with it.
// Formerly GradiantPic.
#pragma once

#include "widgets/Picture.h"

#include <QString>

class Graphics;

class GradientPicture {
public:
    unsigned BorderColor = 0x808080;
    int Corner = 8;
    unsigned EndColor = 0xE6E6E6;
    bool HasBorder = true;
    unsigned SelectForeColor = 0xB3B3B3; // kept for the owner
    unsigned SelectMask = 0xCCCCCC; // kept for the owner
    unsigned StartColor = 0xFFFFFF;
    QString Caption;
    QString TextFont = QStringLiteral("System");
    bool TextItalic = false;
    int TextSize = 0;
    bool TextBold = false;
    bool TextUnderline = false;
    int Width = 0;
    int Height = 0;
    // Pictures are built at this ratio so that they stay sharp on dense screens.
    qreal DevicePixelRatio = 1.0;

    virtual ~GradientPicture() = default;

    virtual void BuildPicButton();
    virtual void BuildPic(Graphics& g, unsigned lineColor, unsigned textColor, bool maskPass);
    // The picture of the last build (shared, not a copy); null before any build.
    virtual Picture GetPic() const { return pic_; }

private:
    Picture pic_;
    int buttonHeight_ = 0;
    int textOffset_ = 0;
};
