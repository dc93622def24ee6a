#include "app/WindowRegistry.h"

#include <QEvent>

WindowRegistry::WindowRegistry(QObject* parent) : QObject(parent) {}

QList<QWidget*> WindowRegistry::Windows() const
{
    QList<QWidget*> open;
    for (const QPointer<QWidget>& w : windows_) {
        if (w)
            open << w.data();
    }
    return open;
}

void WindowRegistry::BringToFront(QWidget* w)
{
    if (!w)
        return;
    Remove(w);
    windows_.prepend(w);
}

void WindowRegistry::Remove(QWidget* w)
{
    windows_.removeIf([w](const QPointer<QWidget>& p) { return !p || p.data() == w; });
}

void WindowRegistry::BeforeEvent(QObject* receiver, const QEvent* event)
{
    if (!receiver->isWidgetType())
        return;
    auto* w = static_cast<QWidget*>(receiver);
    if (!w->isWindow() || w->windowType() == Qt::Popup || w->windowType() == Qt::ToolTip ||
        w->windowType() == Qt::Desktop)
        return;
    switch (event->type()) {
    case QEvent::Show: {
        // A window joins the list in front when first shown; showing again keeps its place.
        const bool known = std::any_of(windows_.cbegin(), windows_.cend(),
                                       [w](const QPointer<QWidget>& p) { return p.data() == w; });
        if (!known)
            BringToFront(w);
        break;
    }
    case QEvent::WindowActivate:
        // Activation can arrive late for a window that has closed in the meantime.
        if (w->isVisible())
            BringToFront(w);
        break;
    default:
        break;
    }
}

void WindowRegistry::AfterEvent(QObject* receiver, const QEvent* event)
{
    if (!receiver->isWidgetType())
        return;
    auto* w = static_cast<QWidget*>(receiver);
    if (event->type() == QEvent::Close && event->isAccepted())
        Remove(w);
    else if (event->type() == QEvent::DeferredDelete)
        Remove(w);
}

namespace hv {

QList<QWidget*> MainWindows(const QList<QWidget*>& windowsFrontFirst, const QString& mainTitle)
{
    QList<QWidget*> mains;
    for (QWidget* w : windowsFrontFirst) {
        if (w->windowType() == Qt::Window && w->isVisible() &&
            w->windowTitle().compare(mainTitle, Qt::CaseInsensitive) == 0)
            mains << w;
    }
    return mains;
}

QWidget* FrontMainWindow(const QList<QWidget*>& windowsFrontFirst, const QString& mainTitle)
{
    const QList<QWidget*> mains = MainWindows(windowsFrontFirst, mainTitle);
    return mains.isEmpty() ? nullptr : mains.first();
}

QWidget* FindWindowByTitle(const QList<QWidget*>& windowsFrontFirst, const QString& title)
{
    for (QWidget* w : windowsFrontFirst) {
        if (w->windowTitle().compare(title, Qt::CaseInsensitive) == 0)
            return w;
    }
    return nullptr;
}

} // namespace hv
