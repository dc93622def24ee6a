/*
 * Ticks every 100 ms and finds the cells to repaint by comparing the wanted cell with the last one
 * handled.
 */
#include "widgets/UpdateTimer.h"

#include "theory/Numbers.h"

UpdateTimer::UpdateTimer(QObject* parent)
    : QTimer(parent)
{
    setInterval(100);
}

void UpdateTimer::SetMode(int mode)
{
    mode_ = mode;
    if (mode == 0) {
        stop();
        return;
    }
    setSingleShot(mode == 1);
    // Restarts a running timer, so the next tick is a full interval away.
    start();
}

QList<int> UpdateTimer::CellsToRepaint()
{
    // Values below 12 pass unchanged, which keeps -1 as "none". With 14 wanted and 5 before, the
    // result is 2, then 5.
    const int c = RectToInval >= 12 ? hv::Mod12(RectToInval) : RectToInval;
    if (c == PreviousInvalRect)
        return {};
    QList<int> cells;
    if (c != -1)
        cells.append(c);
    if (PreviousInvalRect != -1)
        cells.append(PreviousInvalRect);
    PreviousInvalRect = c;
    return cells;
}

bool UpdateTimer::IsHighlighted(int cell, int rectToInval)
{
    if (rectToInval < 0)
        return false;
    return cell == hv::Mod12(rectToInval);
}
