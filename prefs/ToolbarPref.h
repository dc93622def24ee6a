// The preferences dialog's toolbar: four page buttons (Keyboard, Metro, General, Update), each
// followed by a separator, as one exclusive group so that only the shown page's button stays
// pressed. Items are found by index and named as the pages they show. Its buttons are Tab stops,
// as the tabs of a tab bar are.
#pragma once

#include <QToolBar>

class QAction;
class QActionGroup;

class ToolbarPref : public QToolBar {
    Q_OBJECT
public:
    explicit ToolbarPref(QWidget* parent = nullptr);

    QAction* Keyboard() const { return keyboard_; }
    QAction* Metro() const { return metro_; }
    QAction* General() const { return general_; }
    QAction* Update() const { return update_; }

    // The item at index (separators included); null past the end.
    QAction* Item(int index) const;
    int ItemCount() const;
    // The page button step places after (before, when negative) the pressed one, round the row.
    QAction* Neighbour(int step) const;
    void Remove(int index);

signals:
    // A click on a page button, with the button's name.
    void Action(const QString& name);

private:
    QAction* AddButton(const char* name, const QString& caption, const class Picture& icon);
    void AddSeparator(const char* name);

    QActionGroup* group_ = nullptr;
    QAction* keyboard_ = nullptr;
    QAction* metro_ = nullptr;
    QAction* general_ = nullptr;
    QAction* update_ = nullptr;
};
