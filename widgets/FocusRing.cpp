/*
 * Draws a coloured frame around whichever widget has the keyboard focus. The application's
 * focusChanged signal leads to Follow, which watches the new control and puts a Ring child into an
 * ancestor with enough room; Place then fits it. The event filter calls Place again when the
 * control moves, resizes, shows or hides.
 */
#include "widgets/FocusRing.h"

#include "platform/ReadableColours.h"

#include <QApplication>
#include <QEvent>
#include <QPainter>
#include <QRegion>

namespace {

class Ring : public QWidget {
public:
    explicit Ring(QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("focusRing"));
        // The ring lies above other widgets, so clicks have to pass through it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), FocusRing::RingColour(parentWidget()->palette()));
    }
};

} // namespace

FocusRing::FocusRing(QObject* owner) : QObject(owner)
{
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { Follow(now); });
}

QColor FocusRing::RingColour(const QPalette& parent)
{
    return hv::ReadableShadeOn(parent.color(QPalette::Highlight), parent.color(QPalette::Window),
                               hv::kGraphicContrast);
}

void FocusRing::Follow(QWidget* control)
{
    // The old control is let go first, so its later moves no longer reach Place.
    if (control_)
        control_->removeEventFilter(this);
    control_ = control;
    QWidget* parent = control ? control->parentWidget() : nullptr;
    // Windows and parentless widgets have no holder to draw in, so they get no ring.
    if (!control || control->isWindow() || !parent || control == ring_) {
        delete ring_;
        return;
    }
    control->installEventFilter(this);
    QWidget* host = Host();
    if (!ring_ || ring_->parentWidget() != host) {
        delete ring_;
        ring_ = new Ring(host);
    }
    Place();
}

QRect FocusRing::Around(QWidget* host) const
{
    // If out were 3, an 80 by 20 control would get a ring of 86 by 26.
    const int out = kWidth + kGap;
    return QRect(control_->mapTo(host, QPoint(0, 0)), control_->size()).adjusted(-out, -out, out, out);
}

QWidget* FocusRing::Host() const
{
    // The nearest holder that has room for the whole ring (a control at a panel's edge).
    QWidget* host = control_->parentWidget();
    // The climb ends at the window even if the ring does not fit there.
    while (!host->isWindow() && !host->rect().contains(Around(host)))
        host = host->parentWidget();
    return host;
}

void FocusRing::Place()
{
    if (!ring_)
        return;
    if (!control_ || !control_->isVisible()) {
        ring_->hide();
        return;
    }
    ring_->setGeometry(Around(ring_->parentWidget()));
    const QRect r = ring_->rect();
    // The mask cuts out the middle, leaving a frame kWidth thick; Ring fills its whole rectangle
    // and would otherwise cover the control.
    ring_->setMask(QRegion(r).subtracted(QRegion(r.adjusted(kWidth, kWidth, -kWidth, -kWidth))));
    ring_->raise();
    ring_->show();
    ring_->update();
}

bool FocusRing::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == control_) {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
            Place();
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}
