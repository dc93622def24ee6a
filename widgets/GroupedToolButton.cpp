#include "widgets/GroupedToolButton.h"

void GroupedToolButton::Group(const QList<GroupedToolButton*>& buttons)
{
    for (GroupedToolButton* button : buttons) {
        button->group_.clear();
        for (GroupedToolButton* member : buttons)
            button->group_ << member;
    }
}

bool GroupedToolButton::focusNextPrevChild(bool next)
{
    // A button that takes no keys asks for the next control only as it is being disabled with
    // the focus; anything else is Qt's own walk.
    const qsizetype self = group_.indexOf(this);
    if (isEnabled() || window()->focusWidget() != this || self < 0)
        return QToolButton::focusNextPrevChild(next);
    const qsizetype n = group_.size();
    for (qsizetype step = 1; step < n; ++step) {
        GroupedToolButton* neighbour = group_[(self + (next ? step : n - step)) % n];
        if (neighbour && neighbour->isEnabled() && neighbour->isVisible()
            && (neighbour->focusPolicy() & Qt::TabFocus)) {
            neighbour->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
    return QToolButton::focusNextPrevChild(next);
}
