// The controls of a window that Tab can reach, in its focus chain (a folded-away control that
// still takes the focus is one that Space presses unseen), and a walk with the Tab key itself.
#pragma once

#include "support/Eventually.h"

#include <QApplication>
#include <QList>
#include <QStringList>
#include <QTest>
#include <QWidget>

#include <string>

namespace hv::test {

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

} // namespace hv::test
