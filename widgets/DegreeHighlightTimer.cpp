/*
 * Decides which cells need repainting by comparing CellToHighlight with the cell handled last, and
 * sets how the 100 ms timer runs. CellsToRepaint is meant for once per tick, since it moves
 * LastHighlightedCell on.
 */
#include "widgets/DegreeHighlightTimer.h"

#include "theory/Numbers.h"

DegreeHighlightTimer::DegreeHighlightTimer(QObject* parent) : QTimer(parent)
{
    setInterval(100);
}

void DegreeHighlightTimer::SetMode(int mode)
{
    mode_ = mode;
    if (mode == 0) {
        stop();
        return;
    }
    setSingleShot(mode == 1);
    start();
}

QList<int> DegreeHighlightTimer::CellsToRepaint()
{
    // With LastHighlightedCell 3, a CellToHighlight of 16 becomes 4 and the result is 4, 3.
    const int c = CellToHighlight >= 12 ? hv::Mod12(CellToHighlight) : CellToHighlight;
    if (c == LastHighlightedCell)
        return {};
    QList<int> cells;
    if (c != -1)
        cells.append(c);
    if (LastHighlightedCell != -1)
        cells.append(LastHighlightedCell);
    LastHighlightedCell = c;
    return cells;
}

bool DegreeHighlightTimer::IsHighlighted(int cell, int cellToHighlight)
{
    if (cellToHighlight < 0)
        return false;
    return cell == hv::Mod12(cellToHighlight);
}
