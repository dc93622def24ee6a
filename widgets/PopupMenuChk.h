// A popup menu that passes Change on only when the selected row differs from the row it last
// reported (or the row selected when it opened).
#pragma once

#include <QComboBox>

class PopupMenuChk : public QComboBox {
    Q_OBJECT
public:
    explicit PopupMenuChk(QWidget* parent = nullptr);

    int LastIndex = 0;

    int ListIndex() const { return currentIndex(); }
    void SetListIndex(int row) { setCurrentIndex(row); }

    // Takes the opening selection; runs once, on first show.
    void EnsureOpen();

signals:
    void Change();
    void Open();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Event_Change();

    bool opened_ = false;
};
