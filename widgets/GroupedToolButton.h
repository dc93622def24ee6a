// A tool button of a small group that stands together, as the chords page's two inversion
// arrows. Disabled while it has the focus, Qt hands the focus on along the Tab chain, to
// whatever command comes next, where the next Return or Space then acts; a grouped button hands
// it to the next enabled button of its own group instead, so that keys pressed again stay among
// them. With none of the group enabled, the focus goes on as Qt has it.
#pragma once

#include <QList>
#include <QPointer>
#include <QToolButton>

class GroupedToolButton : public QToolButton {
    Q_OBJECT
public:
    using QToolButton::QToolButton;

    // Makes the buttons one group, taken in their order (each button belongs to one group).
    static void Group(const QList<GroupedToolButton*>& buttons);

protected:
    bool focusNextPrevChild(bool next) override;

private:
    QList<QPointer<GroupedToolButton>> group_;
};
