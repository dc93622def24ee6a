/*
 * Keeps two separate lists: the open windows in activation order, fed by the events the
 * application passes in, and the registrations, fed by the Register calls. They meet only at
 * lookup, by window pointer, so a window can be registered before it opens or be open without a
 * registration. Both lists hold QPointers, so a destroyed window turns null in them; readers skip
 * such entries and later changes to the list sweep them out.
 */
#include "app/WindowRegistry.h"

#include <QEvent>

WindowRegistry::WindowRegistry(QObject* parent) : QObject(parent) { }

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
    // Taking w out first leaves it a single entry: from A, B, C, bringing C to the front gives C,
    // A, B.
    Remove(w);
    windows_.prepend(w);
}

void WindowRegistry::ShowInFront(QWidget* w)
{
    if (!w)
        return;
    // Clears the minimised bit alone, so a window that was also maximised comes back maximised.
    w->setWindowState(w->windowState() & ~Qt::WindowMinimized);
    w->show();
    w->raise();
    w->activateWindow();
    // Needed besides show(): the Show event leaves a window that is already listed at its old
    // place.
    BringToFront(w);
}

void WindowRegistry::Remove(QWidget* w)
{
    windows_.removeIf([w](const QPointer<QWidget>& p) { return !p || p.data() == w; });
}

void WindowRegistry::BeforeEvent(QObject* receiver, const QEvent* event)
{
    // The static_cast below rests on this check.
    if (!receiver->isWidgetType())
        return;
    auto* w = static_cast<QWidget*>(receiver);
    // Child widgets, menus and tooltips get shown and activated too; listed, they would pass for
    // the front window.
    if (!w->isWindow() || w->windowType() == Qt::Popup || w->windowType() == Qt::ToolTip
        || w->windowType() == Qt::Desktop)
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
    // Looked at after the window has handled the event, because a closeEvent may refuse the close
    // and the window then stays listed.
    if (event->type() == QEvent::Close && event->isAccepted())
        Remove(w);
    else if (event->type() == QEvent::DeferredDelete)
        Remove(w);
}

void WindowRegistry::Register(QWidget* w, hv::WindowKind kind)
{
    Record({w, kind, nullptr, nullptr});
}

// The registry stores the bare pointer and does not own it, so keys has to stay valid for as long
// as it may be looked up.
void WindowRegistry::RegisterMain(QWidget* w, const CircleKeySource* keys)
{
    Record({w, hv::WindowKind::Main, keys, nullptr});
}

void WindowRegistry::RegisterCircle(QWidget* w, CircleView* view)
{
    Record({w, hv::WindowKind::Circle, nullptr, view});
}

void WindowRegistry::Record(Registered entry)
{
    QWidget* w = entry.window.data();
    if (!w)
        return;
    // A destroyed window's entry is null from then on, so another window at its address is
    // never taken for it.
    registered_.removeIf([w](const Registered& r) { return !r.window || r.window.data() == w; });
    registered_.append(std::move(entry));
}

// The result points into registered_, so use it before the next Record, which may move or drop
// entries.
const WindowRegistry::Registered* WindowRegistry::Find(const QWidget* w) const
{
    if (!w)
        return nullptr;
    for (const Registered& r : registered_) {
        if (r.window && r.window.data() == w)
            return &r;
    }
    return nullptr;
}

hv::WindowKind WindowRegistry::KindOf(const QWidget* w) const
{
    const Registered* r = Find(w);
    return r ? r->kind : hv::WindowKind::Other;
}

QList<QWidget*> WindowRegistry::WindowsOf(hv::WindowKind kind) const
{
    QList<QWidget*> found;
    // Windows() runs frontmost first and the filter keeps that order, which is why FrontOf can
    // take the first entry.
    for (QWidget* w : Windows()) {
        // A hidden main window does not count as one (the front main window is a visible one).
        if (KindOf(w) == kind && (kind != hv::WindowKind::Main || w->isVisible()))
            found << w;
    }
    return found;
}

QWidget* WindowRegistry::FrontOf(hv::WindowKind kind) const
{
    const QList<QWidget*> found = WindowsOf(kind);
    return found.isEmpty() ? nullptr : found.first();
}

const CircleKeySource* WindowRegistry::KeySourceOf(const QWidget* w) const
{
    const Registered* r = Find(w);
    return r ? r->keys : nullptr;
}

CircleView* WindowRegistry::CircleViewOf(const QWidget* w) const
{
    const Registered* r = Find(w);
    return r ? r->circle : nullptr;
}
