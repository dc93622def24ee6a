// A shared, mutable picture with the transparency rules the drawn controls rely on:
// a new picture is opaque white, Transparent 1 makes pure white see-through when the picture
// is drawn, and a grey mask (black opaque, white clear, grey partly clear) can be attached.
// Copies of a Picture share one image, so a change made through one holder is seen by all.
#pragma once

#include <QImage>
#include <QRgb>

#include <memory>

class Graphics;

class Picture {
public:
    // The null picture (what an accessor returns while its file cannot be read).
    Picture() = default;

    // A new picture of width x height logical pixels at the given device pixel ratio: opaque
    // white throughout. With alpha it starts fully transparent and counts as having an alpha
    // channel.
    Picture(int width, int height, qreal devicePixelRatio = 1.0, bool alpha = false);

    // Wraps a decoded image (a null image gives the null picture).
    static Picture FromImage(const QImage& image);

    bool isNull() const { return !d_; }
    explicit operator bool() const { return d_ != nullptr; }
    // True when both handles share one picture.
    bool SameAs(const Picture& other) const { return d_ == other.d_; }

    int Width() const;
    int Height() const;
    qreal DevicePixelRatio() const;
    bool HasAlphaChannel() const;

    // 1: pure-white pixels are transparent wherever the picture is drawn; 0: they show.
    int Transparent() const;
    void SetTransparent(int value);

    // The grey mask, created (opaque black) on request when there is none.
    Picture Mask(bool create = true);
    void SetMask(const Picture& mask);
    bool HasMask() const;

    // Pixels in logical coordinates (the top-left physical pixel of the logical one).
    QRgb Pixel(int x, int y) const;
    void SetPixel(int x, int y, QRgb colour);

    // The stored pixels, physical size. Call Touch() after changing them directly.
    QImage& Bits();
    const QImage& Bits() const;
    void Touch();

    // The picture as it shows when drawn: transparency and mask turned into alpha.
    QImage Composed() const;

private:
    struct Data;
    std::shared_ptr<Data> d_;
};
