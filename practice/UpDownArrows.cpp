/*
 * Turns button clicks and, through an event filter on a field, that field's arrow keys into the
 * same two signals; whoever connects to them does the stepping.
 */
#include "practice/UpDownArrows.h"

#include <QKeyEvent>
#include <QToolButton>

UpDownArrows::UpDownArrows(QWidget* parent)
    : QWidget(parent), up_(new QToolButton(this)), down_(new QToolButton(this))
{
    setFocusPolicy(Qt::NoFocus);
    up_->setArrowType(Qt::UpArrow);
    down_->setArrowType(Qt::DownArrow);
    // Focus policy is not inherited from the parent, and a tool button by default takes the focus
    // from Tab.
    for (QToolButton* b : {up_, down_}) {
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoRaise(false);
    }
    connect(up_, &QToolButton::clicked, this, &UpDownArrows::Up);
    connect(down_, &QToolButton::clicked, this, &UpDownArrows::Down);
}

void UpDownArrows::resizeEvent(QResizeEvent*)
{
    // At an odd height the lower button gets the extra pixel: 21 splits into 10 and 11.
    const int half = height() / 2;
    up_->setGeometry(0, 0, width(), half);
    down_->setGeometry(0, half, width(), height() - half);
}

void UpDownArrows::StepFromKeysOf(QWidget* field)
{
    field->installEventFilter(this);
}

bool UpDownArrows::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    // The keypad's arrows too; with a modifier, the key is the field's own.
    if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier
        || (key->key() != Qt::Key_Up && key->key() != Qt::Key_Down))
        return QWidget::eventFilter(watched, event);
    if (key->key() == Qt::Key_Up)
        emit Up();
    else
        emit Down();
    event->accept();
    // True keeps the key from the field, which might otherwise act on it as well.
    return true;
}
