#include "widgets/PicUtility.h"

#include "theory/Numbers.h"
#include "widgets/Graphics.h"

namespace PicUtility {

QSize ResizeTarget(QSize source, int w, int h, bool keepRatio)
{
    if (!keepRatio || source.width() <= 0 || source.height() <= 0)
        return {w, h};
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
    Picture result(source.Width(), source.Height(), source.DevicePixelRatio(), true);
    Graphics g(result);
    g.DrawPicture(source, 0, 0);
    return result;
}

Picture BuildButtonPic_16(const Picture& source)
{
    return ModernizePicture(source);
}

} // namespace PicUtility
