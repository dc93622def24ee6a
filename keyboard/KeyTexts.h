// The texts the keyboard puts on its keys and markers: note names, interval names and order
// numbers, as pure functions of the values the view holds.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>

namespace hv {

// Numeric value of a degree-list entry: leading number, blanks allowed, 0 when none.
double Val(const QString& text);

// Name of a key counted from 1 at a C ("C", "C♯"/"D♭" ... "B"); empty for n < 0.
QString KeyNoteName(int n, bool flats);

// A note name in two lines, the letter over its accidental ("C\n♯"), for a key too narrow
// for it in one; any other text (no accidental, an octave number, an interval) stays as it is.
QString StackedName(const QString& name);

// Interval name of a semitone count above the root ("T", "m2" ... "7"); empty when negative.
QString IntervalTitle(int interval);

// 1-based place, in the degree list, of the first degree on pitch class pitchClass, as text;
// "0" when none.
QString OrderTitle(int pitchClass, int tonalite, const QList<int>& degrees);

// Marker title in mode 1 (note names), 2 (interval names) or 3 (order numbers); empty for any
// other mode. spelledName gives element i (0 to 11) of the window's names for its key. A note
// the row gives an interval number (degreeNumbers, by semitones above the tonic) is named from
// the tonic's name and that interval; any other note has the window's name and IntervalTitle.
QString NoteTitle(int mode, int value, int tonalite, const QList<int>& degrees,
                  const std::array<int, 12>& degreeNumbers, const std::function<QString(int)>& spelledName);

} // namespace hv
