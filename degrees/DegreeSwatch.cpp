#include "degrees/DegreeSwatch.h"

#include "keyboard/KeyColours.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

DegreeSwatch::DegreeSwatch(int degree, QWidget* parent)
    : QWidget(parent), degree_(degree), number_(new QLabel(QString::number(degree), this))
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The first number stands 5 pixels in, every other 4.
    number_->setGeometry(degree == 1 ? 5 : 4, 4, 30, 20);
    number_->setAlignment(Qt::AlignCenter);
    // A press on the number is a press on the swatch.
    number_->setAttribute(Qt::WA_TransparentForMouseEvents);
    QPalette p = number_->palette();
    p.setColor(QPalette::WindowText, Qt::black);
    number_->setPalette(p);
}

void DegreeSwatch::SetFillColor(const QColor& colour)
{
    fill_ = colour;
    // The number in black or white, as the keyboard's marker titles, so that it reads on the
    // dark degree colours (blue, dark grey, brown) too.
    QPalette p = number_->palette();
    p.setColor(QPalette::WindowText, hv::MarkerTextColour(colour));
    number_->setPalette(p);
    update();
}

void DegreeSwatch::SetBorderColor(const QColor& colour)
{
    border_ = colour;
    update();
}

void DegreeSwatch::paintEvent(QPaintEvent*)
{
    QPainter g(this);
    g.fillRect(rect(), fill_);
    g.setPen(border_);
    g.drawRect(0, 0, width() - 1, height() - 1);
}

void DegreeSwatch::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        emit Pressed(degree_);
    event->accept();
}
