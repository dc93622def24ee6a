// Free operations on pictures: scaling, and conversion to a picture with an alpha channel.
#pragma once

#include "widgets/Picture.h"

#include <QColor>
#include <QSize>

namespace PicUtility {

// A new picture into which the whole source is drawn scaled. With keepRatio a wide source is
// fitted to w and a tall or square one to h; the other bound is not used.
Picture ResizeImage(const Picture& source, int w, int h, bool keepRatio);
// The size ResizeImage makes.
QSize ResizeTarget(QSize source, int w, int h, bool keepRatio);

// The source itself when it has an alpha channel, else a copy that has one.
Picture ModernizePicture(const Picture& source);
Picture BuildButtonPic_16(const Picture& source);

// A one-colour icon (a disclosure triangle, a volume sign) as it reads on ground: as drawn when
// its ink stands out from ground enough for an icon, else in a shade of its ink that does
// (light on a dark window).
Picture ReadableIcon(const Picture& icon, const QColor& ground);

} // namespace PicUtility
