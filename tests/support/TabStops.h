// The controls of a window that Tab can reach, in its focus chain: a folded-away control that
// still takes the focus is one that Space presses unseen.
#pragma once

#include <QList>
#include <QStringList>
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

} // namespace hv::test
