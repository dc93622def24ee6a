/*
 * Converts between a value and the knob's left edge in both directions. SetValue goes from value
 * to knob and stays silent; a drag or release sets KnobValue, and CalcValue turns it into a value,
 * stores it through SetValue and emits ValueChanged. Keys change the value directly. InIt has to
 * run before positions mean anything, because InitBKPic supplies the knob width that both
 * conversions subtract from the control's width.
 */
#include "widgets/CustomSlider.h"

#include "theory/Numbers.h"
#include "widgets/Graphics.h"
#include "widgets/ProjectPictures.h"

#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPalette>

CustomSlider::CustomSlider(QWidget* parent) : DrawnControl(parent)
{
    // Reached with Tab; a click leaves the focus where it was.
    setFocusPolicy(Qt::TabFocus);
}

// Hue 240 at full strength gives 0. Greys have hue -1 in Qt and so give 1, as do blues too pale or
// too dark for the saturation and value limits.
int CustomSlider::ThemeForHighlight(const QColor& highlight)
{
    const QColor hsv = highlight.toHsv();
    const int hue = hsv.hsvHue();
    const bool blue = hue >= 180 && hue <= 260 && hsv.hsvSaturationF() >= 0.25f && hsv.valueF() >= 0.2f;
    return blue ? 0 : 1;
}

void CustomSlider::SetValue(double value)
{
    mValue_ = value;
    CalcKnob();
}

int CustomSlider::maxKnob() const
{
    return width() - LargeurKnob;
}

void CustomSlider::Event_Open()
{
    InIt();
}

void CustomSlider::InIt()
{
    // The desktop's highlight colour stands for the appearance theme.
    theme_ = ThemeForHighlight(palette().color(QPalette::Highlight));
    // Comes before CalcKnob, which needs the LargeurKnob set in here.
    InitBKPic();
    CalcKnob();
}

void CustomSlider::InitBKPic()
{
    xoffset = 0;
    yoffset = 8;
    const Picture knob = ProjectPictures::SliderGKnobNormal();
    // A missing knob picture must not stop the slider from opening.
    LargeurKnob = knob.isNull() ? kDefaultKnobWidth : knob.Width();
    theBKPic_ = Picture(width(), height(), devicePixelRatioF());
    theBKPic_.SetTransparent(1);
    xoffset = 2;
    Graphics g(theBKPic_);
    g.DrawPicture(ProjectPictures::SliderGLeft(), xoffset, yoffset);
    const Picture tile = ProjectPictures::SliderGMiddle();
    // The middle piece is repeated at every pixel: at width 112 from x 4 to 108. The right end is
    // drawn afterwards, at 106, and so lies over the last repeats.
    for (int i = 0; i <= width() - 8; ++i)
        g.DrawPicture(tile, i + 4, 8);
    g.DrawPicture(ProjectPictures::SliderGRight(), width() - 6, 8);
}

void CustomSlider::Event_Paint(Graphics& g)
{
    g.DrawPicture(theBKPic_, 0, 0);
    Picture knob;
    if (!isEnabled())
        knob = ProjectPictures::SliderGKnobDisabled();
    else if (theme_ == 1)
        knob = IsDown ? ProjectPictures::SliderGKnobPressed() : ProjectPictures::SliderGKnobNormal();
    else
        knob = IsDown ? ProjectPictures::SliderAKnobPressed() : ProjectPictures::SliderAKnobNormal();
    g.DrawPicture(knob, KnobValue, -3);
}

void CustomSlider::CalcKnob()
{
    // With width 112, a knob of 12 and a range of 0 to 200, value 50 gives 50 * 100 / 200 = 25. An
    // empty range would divide by zero, so the knob stays where it is.
    const int range = Maximum - Minimum;
    if (range == 0)
        return;
    KnobValue = hv::Int((mValue_ - Minimum) * double(width() - LargeurKnob) / double(range));
}

void CustomSlider::CalcValue()
{
    // Zero or less means that the control is no wider than its knob and there is no track to
    // measure along.
    const int span = width() - LargeurKnob;
    if (span <= 0)
        return;
    double value = double((Maximum - Minimum) * KnobValue) / double(span) + Minimum;
    // Minimum may be the larger end, giving a reversed slider, but std::clamp needs its bounds in
    // ascending order.
    value = std::clamp(value, double(std::min(Minimum, Maximum)), double(std::max(Minimum, Maximum)));
    SetValue(value);
    if (mValue_ != double(lastValue_)) {
        lastValue_ = hv::Int(mValue_);
        emit ValueChanged(lastValue_);
        Invalidate(true);
    }
}

bool CustomSlider::Event_MouseDown(int x, int)
{
    IsDown = true;
    // The knob's left edge goes to the pointer, kept on the track so the value stays in range.
    KnobValue = std::clamp(x, 0, std::max(0, maxKnob()));
    return true;
}

void CustomSlider::Event_MouseDrag(int x, int)
{
    // A drag centres the knob on the pointer: x 50 with a knob of 12 puts the left edge at 44.
    KnobValue = hv::Int(x - LargeurKnob / 2.0);
    if (KnobValue < 0)
        KnobValue = 0;
    if (KnobValue > maxKnob())
        KnobValue = maxKnob();
    CalcValue();
    Invalidate(true);
}

void CustomSlider::Event_MouseUp(int, int)
{
    CalcValue();
    IsDown = false;
    emit MouseUp();
}

void CustomSlider::keyPressEvent(QKeyEvent* event)
{
    const int low = std::min(Minimum, Maximum);
    const int high = std::max(Minimum, Maximum);
    const int now = hv::Int(mValue_);
    int target = now;
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Down:
        target = now - 1;
        break;
    case Qt::Key_Right:
    case Qt::Key_Up:
        target = now + 1;
        break;
    case Qt::Key_PageDown:
        target = now - 10;
        break;
    case Qt::Key_PageUp:
        target = now + 10;
        break;
    case Qt::Key_Home:
        target = low;
        break;
    case Qt::Key_End:
        target = high;
        break;
    default:
        DrawnControl::keyPressEvent(event);
        return;
    }
    event->accept();
    target = std::clamp(target, low, high);
    // At an end of the range the key is still consumed, but no event is raised.
    if (target == now)
        return;
    SetValue(target);
    // Kept in step with the value so that a later CalcValue arriving at the same number does not
    // emit it again.
    lastValue_ = target;
    emit ValueChanged(target);
    Invalidate(true);
}

void CustomSlider::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::ActivationChange) {
        // The knob greys out while the window is not the active one.
        setEnabled(isActiveWindow());
        Invalidate(true);
    }
    DrawnControl::changeEvent(event);
}
