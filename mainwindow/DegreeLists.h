// Pure rules on degree lists (1, 5, 8): inversions, the custom list from ticked notes, and what
// the arpeggio plays for a list. The window calls
// these; keeping them free of widgets lets the tests check every rule as a table.
#pragma once

#include "degrees/DegreeCells.h"
#include "degrees/NoteBlink.h"
#include "keyboard/MarkerPlan.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>

namespace hv {

// The list helpers shared with the keyboard and the degree panel (MalletOffset,
// InversionButtonsEnabled) come from their headers above.

// The top note moves an octave down and becomes the bottom note (1,5,8 -> -4,1,5).
// A list without entries is returned unchanged.
QList<int> InvertDown(const QList<int>& list);

// The bottom note moves an octave up and becomes the top note (1,5,8 -> 5,8,13).
QList<int> InvertUp(const QList<int>& list);

// 1,5,8 from ticks on notes 0, 4 and 7 of the octave; empty when nothing is ticked.
QList<int> CustomDegreeList(const std::array<bool, 12>& ticked);

// The relative-scale offsets of a chord ("10,8,3"); an empty entry names no scale.
QList<int> RelativeScaleOffsets(const QString& entry);

// The positions the arpeggio plays, in playing order: folded into the octave when close
// voicing is on (13 -> 1, 24 -> 0), sorted ascending, reversed when descending.
QList<int> ArpeggioPositions(const QList<int>& list, bool closeVoicing, bool descending);

// Degree cell of a position: 1 -> 0, 15 -> 14, 0 -> 11, -4 -> 7. Never negative.
int CellIndex(int position);

// Keyboard marker index that blinks for a position.
int MarkerIndex(int position, int malletOffset);

// MIDI note of the key the keyboard marks for a position in the selected octave.
int PositionMidiNote(int position, int tonalite, int firstMidiNote, int malletOffset, int octaveSelected);

} // namespace hv
