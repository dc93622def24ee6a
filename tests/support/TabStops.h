// The controls of a window that Tab can reach, in its focus chain (a folded-away control that
// still takes the focus is one that Space presses unseen), a walk with the Tab key itself, and
// the controls that keep the focus from Tab.
#pragma once

#include "support/Eventually.h"

#include <QAbstractButton>
#include <QApplication>
#include <QList>
#include <QStringList>
#include <QTest>
#include <QWidget>

#include <string>
#include <utility>

namespace hv::test {

// A control's name for a failure message: its object name, else its class and its caption or
// its parent's name.
inline QString StopName(const QWidget* stop)
{
    if (!stop->objectName().isEmpty())
        return stop->objectName();
    const QString className = QString::fromLatin1(stop->metaObject()->className());
    if (const auto* button = qobject_cast<const QAbstractButton*>(stop); button && !button->text().isEmpty())
        return className + QStringLiteral(" '") + button->text() + u'\'';
    return className + u' ' + (stop->parentWidget() ? stop->parentWidget()->objectName() : QString());
}

inline QList<QWidget*> TabStops(QWidget* window)
{
    QList<QWidget*> stops;
    for (QWidget* w = window->nextInFocusChain(); w && w != window; w = w->nextInFocusChain()) {
        if ((w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisibleTo(window))
            stops << w;
    }
    return stops;
}

// The names of the tab stops that lie, whole or in part, outside the window, one ", " each.
inline std::string TabStopsOutside(QWidget* window)
{
    QStringList outside;
    for (QWidget* stop : TabStops(window)) {
        const QRect place(stop->mapTo(window, QPoint(0, 0)), stop->size());
        if (!window->rect().contains(place))
            outside << stop->objectName();
    }
    return outside.join(QStringLiteral(", ")).toStdString();
}

// The controls that Tab reaches, in order, from `from` (focused first) until the walk comes
// round to it again; empty when `from` cannot take the focus.
inline QList<QWidget*> TabWalk(QWidget* from)
{
    QList<QWidget*> walk;
    if (!from)
        return walk;
    from->setFocus(Qt::TabFocusReason);
    if (!QTest::qWaitFor([from] { return QApplication::focusWidget() == from; }, hvt::kEventuallyMs))
        return walk;
    walk << from;
    for (int i = 0; i < 80; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* now = QApplication::focusWidget();
        if (!now || now == from)
            break;
        walk << now;
    }
    return walk;
}

// The tab stops of window that Tab or Shift+Tab does not leave (a table that moves its current
// cell instead, say), one ", " each. A window with one stop has nowhere else to go.
inline std::string FocusTraps(QWidget* window)
{
    QStringList traps;
    const QList<QWidget*> stops = TabStops(window);
    if (stops.size() < 2)
        return {};
    for (QWidget* stop : stops) {
        for (const auto& [key, modifiers] :
             {std::pair{Qt::Key_Tab, Qt::NoModifier}, std::pair{Qt::Key_Backtab, Qt::ShiftModifier}}) {
            stop->setFocus(Qt::TabFocusReason);
            if (!QTest::qWaitFor([stop] { return stop->hasFocus(); }, hvt::kEventuallyMs)) {
                traps << StopName(stop) + QStringLiteral(" (takes no focus)");
                break;
            }
            QTest::keyClick(stop, key, modifiers);
            if (stop->hasFocus()) {
                traps << StopName(stop)
                        + (key == Qt::Key_Tab ? QStringLiteral(" (Tab)") : QStringLiteral(" (Shift+Tab)"));
            }
        }
    }
    return traps.join(QStringLiteral(", ")).toStdString();
}

} // namespace hv::test
