// The list control of the main window: one column, one selected row that the user cannot
// clear, a change report for every change of the selected row (also when code empties the
// list), and the alternating row colours of the interface settings.
#pragma once

#include <QColor>
#include <QListWidget>

class HVListBox : public QListWidget {
    Q_OBJECT
public:
    explicit HVListBox(QWidget* parent = nullptr);

    // Height of every row in pixels.
    static constexpr int kRowHeight = 19;

    // The row colouring option and its colour (the other rows, and all rows when off, white).
    void SetAlternateRows(bool withAlternate, const QColor& alternateColour);

signals:
    // The selected row after a change, -1 when none.
    void Change(int row);
    // The space bar (once however long it is held: hv::HeldKeys drops its repeats); the list
    // does not move its selection for it.
    void SpacePressed();

protected:
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event) const override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool withAlternate_ = false;
    QColor alternateColour_;
};
