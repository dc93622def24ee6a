#include "practice/TapTempo.h"

#include <cmath>

bool TapTempo::Tap(double ms)
{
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
    if (moyenne < 10)
        return QStringLiteral("BPM :   ") + TempoText(moyenne);
    if (moyenne < 100)
        return QStringLiteral("BPM :  ") + TempoText(moyenne);
    return QStringLiteral("BPM : ") + TempoText(moyenne);
}

QString TapTempo::ReferenceLine()
{
    return QStringLiteral("BPM : 123");
}
