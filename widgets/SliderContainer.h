// The picture-drawn slider between a low-volume and a high-volume icon; a click on an icon
// sends the slider to its minimum or maximum. Owners read and write TheSlider()->Value().
#pragma once

#include <QWidget>

class CustomSlider;
class VolumeIcon;

class SliderContainer : public QWidget {
    Q_OBJECT
public:
    explicit SliderContainer(QWidget* parent = nullptr);

    CustomSlider* TheSlider() const { return slider_; }
    QWidget* CanvasVolume1() const;
    QWidget* CanvasVolume2() const;

    // Copies the container's help tag to its children; runs once, on first show.
    void EnsureOpen();

signals:
    void TheValueChanged(int value);

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void IconPressed(bool high);

    CustomSlider* slider_;
    VolumeIcon* low_;
    VolumeIcon* high_;
    bool opened_ = false;
};
