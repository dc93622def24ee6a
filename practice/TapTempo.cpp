/*
 * Keeps tap times newest first and divides the number of intervals by the time from oldest to
 * newest; the pad's tempo texts are built here too.
 */
#include "practice/TapTempo.h"

#include "practice/PracticeTexts.h"

#include <cmath>

bool TapTempo::Tap(double ms)
{
    // The oldest tap makes room first, so at most 26 are held, spanning 25 intervals.
    if (tabTime_.size() >= kMaxTaps)
        tabTime_.removeLast();
    tabTime_.prepend(ms);
    tot_ = static_cast<int>(tabTime_.size()) - 1;
    if (tot_ < 1)
        return false;
    const double newestMinutes = tabTime_.first() / 1000.0 / 60.0;
    const double oldestMinutes = tabTime_.last() / 1000.0 / 60.0;
    const double elapsed = newestMinutes - oldestMinutes;
    // Taps on the same instant measure nothing (and must not show an infinite tempo).
    if (elapsed <= 0.0)
        return false;
    // Taps at 0, 500 and 1000 ms: 2 intervals in 1/60 minute give 120.
    moyenne_ = std::round(tot_ / elapsed);
    return true;
}

void TapTempo::Reset()
{
    tabTime_.clear();
    moyenne_ = 0.0;
}

QString TapTempo::TempoText(double moyenne)
{
    return QString::number(moyenne, 'f', 0);
}

QString TapTempo::TempoLine(double moyenne)
{
    // 7 gets two blanks, 95 one, 120 none.
    const QString padding = moyenne < 10 ? QStringLiteral("  ")
        : moyenne < 100                  ? QStringLiteral(" ")
                                         : QString();
    return WToolsTexts::kBPMLine() + padding + TempoText(moyenne);
}

QString TapTempo::ReferenceLine()
{
    return WToolsTexts::kBPMLine() + QStringLiteral("123");
}
