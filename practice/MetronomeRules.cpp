/*
 * Pure calculations that turn field text and stored values into a usable tempo, and tempo into
 * times. The period and the deadlines both pass through PlayedTempo, so neither divides by zero.
 */
#include "practice/MetronomeRules.h"

#include "theory/Numbers.h"

namespace metronome {

int OpeningTempo(int stored)
{
    return stored >= 1 && stored <= 999 ? stored : 60;
}

int FieldNumber(const QString& text)
{
    const QString t = text.trimmed();
    int i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == '-' || t[i] == '+')) {
        negative = t[i] == '-';
        ++i;
    }
    long long value = 0;
    // Digits outside ASCII end the number, since subtracting '0' gives their value wrongly.
    for (; i < t.size() && t[i].isDigit() && t[i].unicode() < 128; ++i) {
        value = value * 10 + (t[i].unicode() - '0');
        // A number past any tempo is as good as its ceiling and must not overflow.
        if (value > 1000000)
            value = 1000000;
    }
    return static_cast<int>(negative ? -value : value);
}

int PlayedTempo(int tempo)
{
    return tempo > 0 ? tempo : 60;
}

int PeriodMs(int tempo)
{
    return hv::Int(60.0 / PlayedTempo(tempo) * 1000.0);
}

double BeatDeadlineMs(long long n, int tempo)
{
    return static_cast<double>(n) * 60000.0 / PlayedTempo(tempo);
}

int BeatsPerBar(int row)
{
    switch (row) {
    case 1:
        return 3;
    case 2:
        return 2;
    default:
        return 4;
    }
}

bool AccentCounter::Next(bool firstBeatTicked, int beatsPerBar)
{
    if (!firstBeatTicked)
        return false;
    // Tested before counting, so click 1 is accented. Going from 4 to 3 beats after four clicks,
    // the next accent falls at count 6.
    const bool first = hv::Mod(count_, beatsPerBar > 0 ? beatsPerBar : 4) == 0;
    ++count_;
    return first;
}

} // namespace metronome
