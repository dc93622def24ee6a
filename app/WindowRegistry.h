// The application's open windows in activation order, frontmost first. "Which is the front
// main window" and "is the practice window open" are questions to this list, never a search
// through Qt's own top-level list, whose order says nothing about activation.
#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>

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
    void Remove(QWidget* w);

private:
    QList<QPointer<QWidget>> windows_;
};

namespace hv {

// The windows, front to back, that are plain document windows (not a dialog, tool, floating
// or popup window), visible, and titled mainTitle (letter case ignored).
QList<QWidget*> MainWindows(const QList<QWidget*>& windowsFrontFirst, const QString& mainTitle);
// The first of MainWindows; else null.
QWidget* FrontMainWindow(const QList<QWidget*>& windowsFrontFirst, const QString& mainTitle);

// The first window, front to back, titled title (letter case ignored); else null.
QWidget* FindWindowByTitle(const QList<QWidget*>& windowsFrontFirst, const QString& title);

} // namespace hv
