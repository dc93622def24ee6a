/*
 * Keeps an image, its white-is-clear setting and its optional mask in one block shared by all
 * copies of a handle, and works out how it looks when drawn. Sizes and pixel positions arrive in
 * logical units and are scaled by the device pixel ratio to reach stored pixels. Composed caches
 * its result against a version counter, so a direct write through Bits needs a Touch or the old
 * look may be drawn. A null handle has no block: reads give default values and writes do nothing.
 */
#include "widgets/Picture.h"

#include "theory/Numbers.h"

#include <QPainter>

struct Picture::Data {
    QImage image;
    bool alpha = false;
    int transparent = 0;
    Picture mask;
    // Counts changes to the pixels and replacements of the mask; the transparent setting is
    // compared by value instead.
    quint64 version = 0;
    // The composed image and what it was made from.
    mutable QImage composed;
    // Differs from the starting version 0, so the first Composed builds the image.
    mutable quint64 composedVersion = ~quint64(0);
    mutable quint64 composedMaskVersion = ~quint64(0);
    mutable int composedTransparent = -1;
    mutable const void* composedMask = nullptr;
};

Picture::Picture(int width, int height, qreal devicePixelRatio, bool alpha) : d_(std::make_shared<Data>())
{
    const qreal ratio = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
    const int w = std::max(0, hv::Int(width * ratio));
    const int h = std::max(0, hv::Int(height * ratio));
    d_->image = QImage(w, h, QImage::Format_ARGB32);
    d_->image.setDevicePixelRatio(ratio);
    d_->image.fill(alpha ? QColor(255, 255, 255, 0) : QColor(255, 255, 255));
    d_->alpha = alpha;
}

Picture Picture::FromImage(const QImage& image)
{
    Picture p;
    if (image.isNull())
        return p;
    p.d_ = std::make_shared<Data>();
    // Asked before the conversion, because the converted format has an alpha channel whatever the
    // image had.
    p.d_->alpha = image.hasAlphaChannel();
    p.d_->image = image.convertToFormat(QImage::Format_ARGB32);
    return p;
}

int Picture::Width() const
{
    return d_ ? hv::Int(d_->image.width() / d_->image.devicePixelRatio()) : 0;
}

int Picture::Height() const
{
    return d_ ? hv::Int(d_->image.height() / d_->image.devicePixelRatio()) : 0;
}

qreal Picture::DevicePixelRatio() const
{
    return d_ ? d_->image.devicePixelRatio() : 1.0;
}

bool Picture::HasAlphaChannel() const
{
    return d_ && d_->alpha;
}

int Picture::Transparent() const
{
    return d_ ? d_->transparent : 0;
}

void Picture::SetTransparent(int value)
{
    if (d_)
        d_->transparent = value;
}

Picture Picture::Mask(bool create)
{
    if (!d_)
        return {};
    // A fresh black mask hides nothing, so the look is unchanged. The returned handle shares it:
    // drawing on it changes how this picture shows.
    if (d_->mask.isNull() && create) {
        d_->mask = Picture(Width(), Height(), DevicePixelRatio());
        d_->mask.Bits().fill(Qt::black);
    }
    return d_->mask;
}

void Picture::SetMask(const Picture& mask)
{
    if (d_) {
        d_->mask = mask;
        ++d_->version;
    }
}

bool Picture::HasMask() const
{
    return d_ && !d_->mask.isNull();
}

QRgb Picture::Pixel(int x, int y) const
{
    if (!d_)
        return 0;
    const qreal r = d_->image.devicePixelRatio();
    const int px = hv::Int(x * r);
    const int py = hv::Int(y * r);
    if (px < 0 || py < 0 || px >= d_->image.width() || py >= d_->image.height())
        return 0;
    return d_->image.pixel(px, py);
}

void Picture::SetPixel(int x, int y, QRgb colour)
{
    if (!d_)
        return;
    // Fills every stored pixel of the logical one: at ratio 2, x 3 covers columns 6 and 7. Ending
    // where the next logical pixel starts leaves no gaps at fractional ratios.
    const qreal r = d_->image.devicePixelRatio();
    const int x0 = hv::Int(x * r);
    const int y0 = hv::Int(y * r);
    const int x1 = hv::Int((x + 1) * r);
    const int y1 = hv::Int((y + 1) * r);
    for (int py = std::max(0, y0); py < std::min(y1, d_->image.height()); ++py)
        for (int px = std::max(0, x0); px < std::min(x1, d_->image.width()); ++px)
            d_->image.setPixel(px, py, colour);
    ++d_->version;
}

QImage& Picture::Bits()
{
    static QImage none;
    return d_ ? d_->image : none;
}

const QImage& Picture::Bits() const
{
    static const QImage none;
    return d_ ? d_->image : none;
}

void Picture::Touch()
{
    if (d_)
        ++d_->version;
}

QImage Picture::Composed() const
{
    if (!d_)
        return {};
    // The mask's identity and its own version are both compared, since it can be swapped or drawn
    // on without this picture's version moving.
    const Data* maskData = d_->mask.d_.get();
    const quint64 maskVersion = maskData ? maskData->version : 0;
    if (d_->composedVersion == d_->version && d_->composedTransparent == d_->transparent
        && d_->composedMask == maskData && d_->composedMaskVersion == maskVersion)
        return d_->composed;

    QImage out = d_->image.convertToFormat(QImage::Format_ARGB32);
    QImage mask;
    if (maskData) {
        // Stretched to the image's stored size so that both can be read at the same x and y.
        mask = maskData->image;
        if (mask.size() != out.size())
            mask = mask.scaled(out.size());
    }
    for (int y = 0; y < out.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        const auto* maskLine = mask.isNull() ? nullptr : reinterpret_cast<const QRgb*>(mask.constScanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            const QRgb p = line[x];
            int alpha = qAlpha(p);
            // Only the exact white counts, whatever its alpha; 0xFEFEFE still shows.
            if (d_->transparent == 1 && (p & 0xFFFFFF) == 0xFFFFFF)
                alpha = 0;
            // The mask scales the alpha already there: grey 128 over an opaque pixel leaves 255 *
            // 127 / 255 = 127.
            if (maskLine)
                alpha = alpha * (255 - qGray(maskLine[x])) / 255;
            line[x] = qRgba(qRed(p), qGreen(p), qBlue(p), alpha);
        }
    }
    out.setDevicePixelRatio(d_->image.devicePixelRatio());
    d_->composed = out;
    d_->composedVersion = d_->version;
    d_->composedTransparent = d_->transparent;
    d_->composedMask = maskData;
    d_->composedMaskVersion = maskVersion;
    return out;
}
