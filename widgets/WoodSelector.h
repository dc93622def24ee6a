// A list of the wood textures as swatches, one a row, for the user to pick one. The row index
// is the texture index.
#pragma once

#include <QRect>
#include <QTableWidget>

class WoodSelector : public QTableWidget {
    Q_OBJECT
public:
    static constexpr int kRows = 18;

    explicit WoodSelector(QWidget* parent = nullptr);

    int ListIndex() const { return currentRow(); }
    void SetListIndex(int row);

    // Fills the rows from the loaded textures; runs once, on first show.
    void EnsureOpen();

    // Where a cell draws its swatch: inset 2 on the left, top and right, 0 at the bottom.
    static QRect SwatchRect(const QRect& cell);

signals:
    void Open();

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool opened_ = false;
};
