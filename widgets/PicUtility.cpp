/*
 * Makes scaled, alpha-carrying or recoloured pictures and leaves the source's own pixels alone.
 * New pictures are made from the source's composed form, so its transparency and mask are already
 * applied in them. Where no change is needed the source itself comes back, sharing its image, so a
 * later write to the result reaches the source too.
 */
#include "widgets/PicUtility.h"

#include "platform/ReadableColours.h"
#include "theory/Numbers.h"
#include "widgets/Graphics.h"

#include <algorithm>

namespace PicUtility {

QSize ResizeTarget(QSize source, int w, int h, bool keepRatio)
{
    if (!keepRatio || source.width() <= 0 || source.height() <= 0)
        return {w, h};
    // Only the longer side is fitted, so the other may pass its bound: 200 x 100 into w 100, h 20
    // has r = 0.5 and gives 100 x 50.
    const double r
        = source.height() < source.width() ? double(w) / source.width() : double(h) / source.height();
    return {hv::Int(source.width() * r), hv::Int(r * source.height())};
}

Picture ResizeImage(const Picture& source, int w, int h, bool keepRatio)
{
    if (source.isNull())
        return {};
    const QSize target = ResizeTarget(QSize(source.Width(), source.Height()), w, h, keepRatio);
    Picture result(target.width(), target.height(), source.DevicePixelRatio());
    Graphics g(result);
    g.Painter().setRenderHint(QPainter::SmoothPixmapTransform, true);
    g.DrawPicture(source, 0, 0, target.width(), target.height(), 0, 0, source.Width(), source.Height());
    return result;
}

Picture ModernizePicture(const Picture& source)
{
    if (source.isNull() || source.HasAlphaChannel())
        return source;
    // Starting fully transparent lets the source's see-through parts stay so; an opaque white
    // start would fill them in.
    Picture result(source.Width(), source.Height(), source.DevicePixelRatio(), true);
    Graphics g(result);
    g.DrawPicture(source, 0, 0);
    return result;
}

Picture BuildButtonPic_16(const Picture& source)
{
    return ModernizePicture(source);
}

Picture ReadableIcon(const Picture& icon, const QColor& ground)
{
    if (icon.isNull())
        return icon;
    QImage image = icon.Composed().convertToFormat(QImage::Format_ARGB32);
    // The ink: the most opaque pixel's colour, as it shows over ground (the icon's edges are
    // its blends with nothing, and a faint icon is half see-through).
    QColor ink;
    int opaque = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Strictly greater, so among equally opaque pixels the first from the top left gives
            // the ink.
            if (c.alpha() > opaque) {
                opaque = c.alpha();
                ink = c;
            }
        }
    }
    if (opaque == 0)
        return icon;
    const double a = opaque / 255.0;
    // Blends the ink with ground by its opacity: black at alpha 128 over white shows as a middle
    // grey, and that grey is what the contrast test judges.
    const QColor shown = QColor::fromRgbF(ink.redF() * a + ground.redF() * (1 - a),
                                          ink.greenF() * a + ground.greenF() * (1 - a),
                                          ink.blueF() * a + ground.blueF() * (1 - a));
    if (hv::ContrastRatio(shown, ground) >= hv::kGraphicContrast)
        return icon;
    // Text's margin, so that the blended edges still stand out; the icon's core made opaque.
    ink.setAlpha(255);
    const QColor shade = hv::ReadableShadeOn(ink, ground);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // Stretches alpha so that the most opaque pixel reaches 255 and softer edges keep
            // their proportion: with opaque 128, an alpha of 64 becomes 127.
            const int alpha = std::min(255, qAlpha(image.pixel(x, y)) * 255 / opaque);
            image.setPixel(x, y, qRgba(shade.red(), shade.green(), shade.blue(), alpha));
        }
    }
    image.setDevicePixelRatio(icon.DevicePixelRatio());
    return Picture::FromImage(image);
}

} // namespace PicUtility
