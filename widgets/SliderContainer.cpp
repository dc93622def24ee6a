/*
 * Sets a slider between two small icons and reports through one signal, TheValueChanged. The
 * slider's own ValueChanged is passed on by a connection, while a press on an icon goes through
 * IconPressed, which sets the value and emits the signal itself. Heights and margins are fixed;
 * the slider takes up any change of width.
 */
#include "widgets/SliderContainer.h"

#include "widgets/CustomSlider.h"
#include "widgets/Graphics.h"
#include "widgets/PicUtility.h"
#include "widgets/ProjectPictures.h"

#include <QPainter>

#include <functional>

// One of the two volume icons; a press sends the slider to one end.
class VolumeIcon : public QWidget {
public:
    // The picture comes as a function called at each paint, so one that could not be loaded
    // earlier is asked for again.
    VolumeIcon(QWidget* parent, std::function<Picture()> picture, std::function<void()> pressed)
        : QWidget(parent), picture_(std::move(picture)), pressed_(std::move(pressed))
    {
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        Graphics g(painter, width(), height());
        g.DrawPicture(PicUtility::ReadableIcon(picture_(), palette().color(QPalette::Window)), 0, 0);
    }
    void mousePressEvent(QMouseEvent*) override { pressed_(); }

private:
    std::function<Picture()> picture_;
    std::function<void()> pressed_;
};

SliderContainer::SliderContainer(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
    // A hidden widget gets its resize event only when shown, so resizeEvent does not run before
    // the children it moves exist.
    resize(190, 22);
    slider_ = new CustomSlider(this);
    slider_->setGeometry(16, 0, 150, 22);
    slider_->Minimum = 0;
    slider_->Maximum = 127;
    slider_->SetValue(80);
    low_ = new VolumeIcon(this, &ProjectPictures::volume_low, [this] { IconPressed(false); });
    low_->setObjectName(QStringLiteral("volumeLow"));
    low_->setGeometry(5, 5, 6, 11);
    high_ = new VolumeIcon(this, &ProjectPictures::volume_high, [this] { IconPressed(true); });
    high_->setObjectName(QStringLiteral("volumeHigh"));
    high_->setGeometry(172, 4, 13, 13);
    connect(slider_, &CustomSlider::ValueChanged, this, &SliderContainer::TheValueChanged);
}

QWidget* SliderContainer::CanvasVolume1() const
{
    return low_;
}

QWidget* SliderContainer::CanvasVolume2() const
{
    return high_;
}

// Waits for the first show so that an owner can set the help tag after construction. A tag changed
// later does not reach the children.
void SliderContainer::EnsureOpen()
{
    if (opened_)
        return;
    opened_ = true;
    low_->setToolTip(toolTip());
    high_->setToolTip(toolTip());
    slider_->setToolTip(toolTip());
}

void SliderContainer::showEvent(QShowEvent* event)
{
    EnsureOpen();
    QWidget::showEvent(event);
}

void SliderContainer::resizeEvent(QResizeEvent* event)
{
    // The slider stretches with the container; the high icon keeps to the right edge.
    slider_->setGeometry(16, 0, width() - 40, 22);
    // Agrees with the constructor: at width 190 the slider is 150 wide and this icon starts at
    // 172.
    high_->setGeometry(width() - 18, 4, 13, 13);
    QWidget::resizeEvent(event);
}

// Takes the ends from the slider, so a changed range is followed. The signal goes out even when
// the value was already at that end.
void SliderContainer::IconPressed(bool high)
{
    const int v = high ? slider_->Maximum : slider_->Minimum;
    slider_->SetValue(v);
    slider_->Invalidate(true);
    emit TheValueChanged(v);
}
