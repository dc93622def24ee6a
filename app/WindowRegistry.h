// The application's open windows in activation order, frontmost first, each with the kind it
// was registered with. "Which is the front main window" and "is the practice window open" are
// questions to this list, never a search by title or class name, nor through Qt's own
// top-level list, whose order says nothing about activation.
#pragma once

#include "app/WindowKind.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>

class CircleKeySource;
class CircleView;
class QEvent;

class WindowRegistry : public QObject {
    Q_OBJECT
public:
    explicit WindowRegistry(QObject* parent = nullptr);

    // Open windows, frontmost first. A window is open from its first show until it is closed
    // (its close accepted) or destroyed; hiding does not close it.
    QList<QWidget*> Windows() const;

    // Called by the application for every event: records shows and activations before the
    // window handles them, and accepted closes after.
    void BeforeEvent(QObject* receiver, const QEvent* event);
    void AfterEvent(QObject* receiver, const QEvent* event);

    // Puts w in front (a newly shown or activated window).
    void BringToFront(QWidget* w);
    // Brings an open window to the front (unminimised, shown, raised, activated) and records it
    // in front at once: the next front-window lookup finds it without waiting for the window
    // system's activation, which arrives later (or not at all where the desktop refuses the focus).
    void ShowInFront(QWidget* w);
    void Remove(QWidget* w);

    // Records the kind of w, open or not yet shown, until w is destroyed; registering again
    // replaces what was recorded. A main window may give the key its circle rings are written
    // from, the circle window the view that shows them.
    void Register(QWidget* w, hv::WindowKind kind);
    void RegisterMain(QWidget* w, const CircleKeySource* keys);
    void RegisterCircle(QWidget* w, CircleView* view);

    // Other for a window never registered.
    hv::WindowKind KindOf(const QWidget* w) const;
    // Open windows of a kind, frontmost first; main windows only while visible.
    QList<QWidget*> WindowsOf(hv::WindowKind kind) const;
    // The first of WindowsOf; else null.
    QWidget* FrontOf(hv::WindowKind kind) const;
    bool IsOpen(hv::WindowKind kind) const { return FrontOf(kind) != nullptr; }
    // What a registered main / circle window gave; null otherwise.
    const CircleKeySource* KeySourceOf(const QWidget* w) const;
    CircleView* CircleViewOf(const QWidget* w) const;

private:
    struct Registered {
        QPointer<QWidget> window;
        hv::WindowKind kind = hv::WindowKind::Other;
        const CircleKeySource* keys = nullptr;
        CircleView* circle = nullptr;
    };
    const Registered* Find(const QWidget* w) const;
    void Record(Registered entry);

    QList<QPointer<QWidget>> windows_;
    QList<Registered> registered_;
};
