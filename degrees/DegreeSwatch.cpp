#include "degrees/DegreeSwatch.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

DegreeSwatch::DegreeSwatch(int degree, QWidget* parent)
    : QWidget(parent)
    , mDegree(degree)
    , mNumber(new QLabel(QString::number(degree), this))
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The first number stands 5 pixels in, every other 4.
    mNumber->setGeometry(degree == 1 ? 5 : 4, 4, 30, 20);
    mNumber->setAlignment(Qt::AlignCenter);
    // A press on the number is a press on the swatch.
    mNumber->setAttribute(Qt::WA_TransparentForMouseEvents);
    QPalette p = mNumber->palette();
    p.setColor(QPalette::WindowText, Qt::black);
    mNumber->setPalette(p);
}

void DegreeSwatch::SetFillColor(const QColor& colour)
{
    mFill = colour;
    update();
}

void DegreeSwatch::SetBorderColor(const QColor& colour)
{
    mBorder = colour;
    update();
}

void DegreeSwatch::paintEvent(QPaintEvent*)
{
    QPainter g(this);
    g.fillRect(rect(), mFill);
    g.setPen(mBorder);
    g.drawRect(0, 0, width() - 1, height() - 1);
}

void DegreeSwatch::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        emit Pressed(mDegree);
    event->accept();
}
