// The metronome's arithmetic, apart from any window or clock: the tempo read from the tempo
// field, the beat period the window shows, the exact deadline of each click and the accent.
#pragma once

#include <QString>

namespace metronome {

// Tempo a window opens with: the stored one when it is 1 to 999, else 60.
int OpeningTempo(int stored);

// The number a text field holds: its leading (optionally signed) decimal number, 0 when there
// is none ("" -> 0, "000" -> 0, "12a" -> 12, "-1" -> -1).
int FieldNumber(const QString& text);

// Tempo that Start plays: the field's tempo, or 60 for 0 and below.
int PlayedTempo(int tempo);

// Beat period in whole milliseconds (60 / tempo x 1000, truncated): what the window shows;
// 90 beats per minute give 666.
int PeriodMs(int tempo);

// Moment of click n (1 for the first) after a start at 0: n x 60000 / tempo milliseconds,
// exact, so that a run never drifts even where the period is not a whole millisecond.
double BeatDeadlineMs(long long n, int tempo);

// Beats per bar of a row of the time-signature popup: 4/4, 3/4, 2/4 (any other row: 4).
int BeatsPerBar(int row);

// The accent counter: counts the clicks played with "First beat" ticked; the click is a
// first beat when the count so far is a multiple of the bar's beats. Reset at every start so
// each run begins on an accented first beat; a change of metre while running keeps counting.
class AccentCounter {
public:
    void Reset() { count_ = 0; }
    // One click: whether it is a first beat. Unticked clicks are never first beats and leave
    // the count as it is.
    bool Next(bool firstBeatTicked, int beatsPerBar);
    int Count() const { return count_; }

private:
    int count_ = 0;
};

} // namespace metronome
