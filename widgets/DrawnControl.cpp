/*
 * Routes show, paint, mouse and key events to the Event_ handlers that subclasses override. Real
 * mouse events, the keyboard and direct callers share PressAt, DragTo and ReleaseAt, where
 * claimed_ remembers whether the press was accepted. Without a claimed press, drags and releases
 * are dropped.
 */
#include "widgets/DrawnControl.h"

#include "platform/GeneralUtilities.h"
#include "theory/Numbers.h"
#include "widgets/Graphics.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

DrawnControl::DrawnControl(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
}

void DrawnControl::EnsureOpen()
{
    if (opened_)
        return;
    // Set before the call, so an Event_Open that leads back here does not open the control twice.
    opened_ = true;
    Event_Open();
}

void DrawnControl::Invalidate(bool)
{
    update();
}

bool DrawnControl::PressAt(int x, int y)
{
    claimed_ = Event_MouseDown(x, y);
    return claimed_;
}

void DrawnControl::DragTo(int x, int y)
{
    if (claimed_)
        Event_MouseDrag(x, y);
}

void DrawnControl::ReleaseAt(int x, int y)
{
    if (!claimed_)
        return;
    // Cleared before the handler runs, so a release arriving from within it is not handled twice.
    claimed_ = false;
    Event_MouseUp(x, y);
}

void DrawnControl::PressableFromKeyboard()
{
    keyPresses_ = true;
    setFocusPolicy(Qt::TabFocus);
}

void DrawnControl::keyPressEvent(QKeyEvent* event)
{
    if (!keyPresses_ || !hv::IsPressKey(event)) {
        QWidget::keyPressEvent(event);
        return;
    }
    // A held key presses once: a repeated tap would measure the keyboard's repeat rate.
    if (!event->isAutoRepeat()) {
        const int x = width() / 2;
        const int y = height() / 2;
        PressAt(x, y);
        ReleaseAt(x, y);
    }
    event->accept();
}

bool DrawnControl::Event_MouseDown(int, int)
{
    return false;
}

void DrawnControl::Event_MouseDrag(int, int) { }

void DrawnControl::Event_MouseUp(int, int) { }

void DrawnControl::showEvent(QShowEvent* event)
{
    // Opening comes first, so Event_Open has prepared what Event_Paint draws.
    EnsureOpen();
    QWidget::showEvent(event);
}

QRect DrawnControl::FocusFrame() const
{
    return rect();
}

void DrawnControl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    {
        // The inner block ends g's life before the same painter is used for the focus frame.
        Graphics g(painter, width(), height());
        Event_Paint(g);
    }
    // A control reached with Tab shows it, as the desktop's own controls do.
    if (hasFocus()) {
        QStyleOptionFocusRect frame;
        frame.initFrom(this);
        frame.rect = FocusFrame();
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &frame, &painter, this);
    }
}

void DrawnControl::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    const QPointF p = event->position();
    if (PressAt(hv::Int(p.x()), hv::Int(p.y())))
        event->accept();
    else
        event->ignore();
}

void DrawnControl::mouseMoveEvent(QMouseEvent* event)
{
    const QPointF p = event->position();
    DragTo(hv::Int(p.x()), hv::Int(p.y()));
}

void DrawnControl::mouseReleaseEvent(QMouseEvent* event)
{
    // Releasing another button must not end a drag held with the left one.
    if (event->button() != Qt::LeftButton)
        return;
    const QPointF p = event->position();
    ReleaseAt(hv::Int(p.x()), hv::Int(p.y()));
}
