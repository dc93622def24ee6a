// Which keys carry a marker, from the degree list, the key, the chosen octave and the layout
// order; pure functions so that tests can check them without drawing.
#pragma once

#include <QString>
#include <QStringList>

namespace hv {

inline constexpr int kNoBlinkingNote = -1000;

// The degree list split at ","; an empty text gives an empty list.
QStringList SplitDegrees(const QString& strToShow);

// Close voicing: degrees above 12 folded into 1 to 12.
QStringList CloseVoiced(QStringList degrees);

// True when some degree of the list lies above 12.
bool HasDegreeAboveOctave(const QString& degreeList);

// The degree list turned into key indices. shift is 7 for the mallet layout in F order, 0
// otherwise; truncateFirst makes each degree an integer before the key is added (mallet).
QStringList MarkerKeyIndices(const QStringList& degrees, int tonalite, int octaveSelected, int shift,
                             bool truncateFirst);

// Key index of the note chosen on the degree panel, or -1 when none.
int SelectedKeyIndex(int noteToInval, int tonalite, int octaveSelected);

// Degree colour index 1 to 12 of a key whose pitch number (1 = C) is p.
int ColourIndex(int pitchNumber, int tonalite);

// The value given to the marker title routine for a key of pitch number p (1 = C).
int TitleValue(int pitchNumber, int tonalite, int mode);

} // namespace hv
