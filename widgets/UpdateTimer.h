// The timer that carries the degree panel's highlighted cell from the playing code to the
// repaint on the next tick.
#pragma once

#include <QList>
#include <QTimer>

class UpdateTimer : public QTimer {
    Q_OBJECT
public:
    explicit UpdateTimer(QObject* parent = nullptr);

    // Cell to highlight now (0..11, or more meaning the same cell modulo 12); -1 none.
    int RectToInval = -1;
    // Cell that the last tick handled; -1 none.
    int PreviousInvalRect = 0;

    // 0 off, 1 one more tick, 2 repeating.
    int Mode() const { return mode_; }
    void SetMode(int mode);

    // The tick rule: the cells to repaint now (the new one first, then the old one), and
    // PreviousInvalRect moves on. Nothing when the highlight has not moved.
    QList<int> CellsToRepaint();

    // Whether cell is drawn highlighted while RectToInval holds rectToInval.
    static bool IsHighlighted(int cell, int rectToInval);

private:
    int mode_ = 0;
};
