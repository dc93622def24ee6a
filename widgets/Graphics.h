// A drawing context with exact pixel semantics over a QPainter: antialiasing is off, a fill of
// (x, y, w, h) covers exactly w x h pixels and an outline of (x, y, w, h) lies inside them.
// Coordinates are logical pixels; the device pixel ratio of the target does the scaling.
#pragma once

#include "widgets/Picture.h"

#include <QColor>
#include <QFont>
#include <QPainter>
#include <QString>

#include <memory>

class Graphics {
public:
    // Draws into a picture; the picture is marked changed when the Graphics goes.
    explicit Graphics(Picture picture);
    // Draws through a painter that the caller owns, over an area of width x height.
    Graphics(QPainter& painter, int width, int height);
    ~Graphics();
    Graphics(const Graphics&) = delete;
    Graphics& operator=(const Graphics&) = delete;

    int Width() const { return width_; }
    int Height() const { return height_; }

    QColor ForeColor() const { return fore_; }
    void SetForeColor(QColor colour);
    void SetForeColor(unsigned rgb);

    // "System" and "SmallSystem" name the desktop's fonts; size 0 keeps the default size.
    void SetTextFont(const QString& name);
    void SetTextSize(int points);
    void SetTextPixelSize(int pixels);
    void SetBold(bool on);
    void SetItalic(bool on);
    void SetUnderline(bool on);
    QFont Font() const { return font_; }

    void FillRect(int x, int y, int w, int h);
    void DrawRect(int x, int y, int w, int h);
    void FillRoundRect(int x, int y, int w, int h, int arcW, int arcH);
    void DrawRoundRect(int x, int y, int w, int h, int arcW, int arcH);
    void FillOval(int x, int y, int w, int h);
    void DrawOval(int x, int y, int w, int h);
    // Both end points are drawn.
    void DrawLine(int x1, int y1, int x2, int y2);

    // Text on one line with its baseline at y.
    void DrawString(const QString& text, int x, int y);
    double StringWidth(const QString& text) const;
    int TextAscent() const;
    int TextHeight() const;

    // The whole picture at its own size, honouring its transparency and mask.
    void DrawPicture(const Picture& picture, int x, int y);
    // A source rectangle of the picture scaled into a destination rectangle.
    void DrawPicture(const Picture& picture, int dx, int dy, int dw, int dh, int sx, int sy, int sw, int sh);

    QPainter& Painter() { return *painter_; }

private:
    void applyFont();

    Picture target_;
    std::unique_ptr<QPainter> owned_;
    QPainter* painter_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    QColor fore_ = Qt::black;
    QFont font_;
};

namespace hv {

// &hRRGGBB to a colour and back.
QColor ColorFromRgb(unsigned rgb);
unsigned RgbFromColor(const QColor& colour);

// The font a control names: "System" the application font, "SmallSystem" the small system font.
// A size is in pixels, so that a text fits the box drawn for it whatever the screen's resolution;
// 0 keeps the named font's own size.
QFont FontNamed(const QString& name, int pixels, bool bold = false, bool italic = false,
                bool underline = false);

} // namespace hv
