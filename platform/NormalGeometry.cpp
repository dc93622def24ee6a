#include "platform/NormalGeometry.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace hv {

namespace {

constexpr Qt::WindowStates kNotNormal = Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized;
const char* const kTrackerName = "hvNormalGeometry";

// A place or size counts as the normal one once it has held for a moment: window managers
// (icewm) move and resize a window they maximise before they say it is maximised, and Qt, which
// takes the last geometry before that word as the normal one, keeps the maximised one.
class NormalGeometryTracker : public QObject {
public:
    explicit NormalGeometryTracker(QWidget* window) : QObject(window), window_(window)
    {
        setObjectName(QLatin1String(kTrackerName));
        held_.setSingleShot(true);
        held_.setInterval(500);
        connect(&held_, &QTimer::timeout, this, [this] { normal_ = pending_; });
        window->installEventFilter(this);
        if (InNormalState(window))
            normal_ = window->geometry();
    }

    QRect Normal() const { return normal_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != window_)
            return false;
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::WindowStateChange:
            if (InNormalState(window_)) {
                pending_ = window_->geometry();
                held_.start();
            } else {
                held_.stop();
            }
            break;
        default:
            break;
        }
        return false;
    }

private:
    QWidget* window_;
    QTimer held_;
    QRect pending_;
    QRect normal_;
};

const NormalGeometryTracker* TrackerOf(const QWidget* window)
{
    return window->findChild<NormalGeometryTracker*>(QLatin1String(kTrackerName), Qt::FindDirectChildrenOnly);
}

} // namespace

bool InNormalState(const QWidget* window)
{
    return !(window->windowState() & kNotNormal);
}

void TrackNormalGeometry(QWidget* window)
{
    if (window && !TrackerOf(window))
        new NormalGeometryTracker(window);
}

QRect NormalGeometry(const QWidget* window)
{
    if (!window)
        return {};
    if (InNormalState(window))
        return window->geometry();
    const NormalGeometryTracker* tracker = TrackerOf(window);
    const QRect normal = tracker ? tracker->Normal() : window->normalGeometry();
    return normal.isValid() ? normal : window->geometry();
}

} // namespace hv
