#include "app/AfterFirstFrame.h"

#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <chrono>
#include <functional>
#include <utility>

namespace hv {

namespace {

// Watches the window for its first exposure; lives as the window's child until it has acted.
class FirstFrameWatch : public QObject {
public:
    FirstFrameWatch(QWidget* shown, std::function<void()> action, std::chrono::milliseconds latest)
        : QObject(shown), action_(std::move(action))
    {
        if (QWindow* window = shown->windowHandle())
            window->installEventFilter(this);
        QTimer::singleShot(latest, this, [this] { Act(); });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The exposure is painted while this event is handled: the action comes after it.
        if (event->type() == QEvent::Expose && static_cast<QWindow*>(watched)->isExposed()) {
            watched->removeEventFilter(this);
            QMetaObject::invokeMethod(
                this, [this] { Act(); }, Qt::QueuedConnection);
        }
        return false;
    }

private:
    void Act()
    {
        if (!action_)
            return;
        std::exchange(action_, nullptr)();
        deleteLater();
    }

    std::function<void()> action_;
};

} // namespace

void AfterFirstFrame(QWidget* shown, std::function<void()> action, std::chrono::milliseconds latest)
{
    new FirstFrameWatch(shown, std::move(action), latest);
}

} // namespace hv
