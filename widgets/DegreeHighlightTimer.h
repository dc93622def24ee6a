// The timer that carries the degree panel's highlighted cell from the playing code to the
// repaint on the next tick.
// Formerly UpdateTimer.
#pragma once

#include <QList>
#include <QTimer>

class DegreeHighlightTimer : public QTimer {
    Q_OBJECT
public:
    explicit DegreeHighlightTimer(QObject* parent = nullptr);

    // Cell to highlight now (0..11, or more meaning the same cell modulo 12); -1 none.
    int CellToHighlight = -1;
    // Cell that the last tick handled; -1 none.
    int LastHighlightedCell = 0;

    // 0 off, 1 one more tick, 2 repeating.
    int Mode() const { return mode_; }
    void SetMode(int mode);

    // The tick rule: the cells to repaint now (the new one first, then the old one), and
    // LastHighlightedCell moves on. Nothing when the highlight has not moved.
    QList<int> CellsToRepaint();

    // Whether cell is drawn highlighted while CellToHighlight holds cellToHighlight.
    static bool IsHighlighted(int cell, int cellToHighlight);

private:
    int mode_ = 0;
};
