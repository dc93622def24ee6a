#include "degrees/NoteCell.h"

#include "degrees/DegreePanel.h"
#include "theory/Numbers.h"

#include <QMouseEvent>
#include <QPainter>

NoteCell::NoteCell(int index, DegreePanel* panel) : QWidget(panel), index_(index), panel_(panel)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
}

void NoteCell::SetFramed(bool framed)
{
    framed_ = framed;
    if (!framed)
        played_ = false;
    update();
}

int NoteCell::TextX(int textWidth)
{
    return hv::Int((33 - textWidth) / 2.0);
}

void NoteCell::DrawCell(QPainter& g, const QString& text) const
{
    const int w = width();
    const int h = height();
    // The list's ground and text, as the note names are a row of a table: white and black on a
    // light palette, dark and light on a dark one.
    g.fillRect(0, 0, w, h, palette().color(QPalette::Base));
    g.setPen(palette().color(QPalette::Dark));
    g.drawRect(0, 0, w - 1, h - 1);
    if (!text.isEmpty()) {
        g.setPen(palette().color(QPalette::Text));
        const int textWidth = hv::Int(g.fontMetrics().horizontalAdvance(text));
        g.drawText(TextX(textWidth), 20, text);
    }
    if (Framed()) {
        // A 3-pixel frame drawn inside the rectangle (1, 1, 33, 28).
        const QColor c = palette().color(QPalette::Highlight);
        const QRect r(1, 1, 33, 28);
        g.fillRect(r.left(), r.top(), r.width(), 3, c);
        g.fillRect(r.left(), r.top() + r.height() - 3, r.width(), 3, c);
        g.fillRect(r.left(), r.top(), 3, r.height(), c);
        g.fillRect(r.left() + r.width() - 3, r.top(), 3, r.height(), c);
    }
}

void NoteCell::paintEvent(QPaintEvent*)
{
    QPainter g(this);
    panel_->RectNote_Paint(*this, g);
}

void NoteCell::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        emit Pressed(index_);
    event->accept();
}
