// Which keys carry a marker, from the degree list, the key, the chosen octave and the layout
// order; pure functions so that tests can check them without drawing.
#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace hv {

inline constexpr int kNoBlinkingNote = -1000;
// Keys from the first F to the first C of the mallet layout in F order.
inline constexpr int kFOrderDegreeShift = 7;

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

// What decides the markers: the degree list and its source before inversions, the key, close
// voicing, the chosen octave, the octave count and the layout.
struct MarkerPlanInput {
    QString strToShow;
    QString strToShowCopy;
    int tonalite = 0;
    bool closeVoicing = false;
    int octaveSelected = 1;
    int nbOctaves = 2;
    bool mallet = false;
    bool malletPianoOrder = true;
    int noteToInval = kNoBlinkingNote;
};

// The markers of one set of inputs; the paint only reads it.
struct MarkerPlan {
    QStringList TabNoteToShow;        // key index of each degree, in list order
    std::vector<bool> marked;         // by key index 0 to octaves x 12 + 1
    std::vector<int> orderNumber;     // by key index: its order number in mode 3, 0 none
    int FirstKeyVisible = -1;         // lowest marked key, -1 none
    int KeySelected = -1;             // key of the blinking note, -1 none
    bool closeVoicing = false;
    bool copyHasDegreeAboveOctave = false;

    bool IsMarked(int keyIndex) const
    {
        return keyIndex >= 0 && keyIndex < static_cast<int>(marked.size()) && marked[static_cast<std::size_t>(keyIndex)];
    }
};

MarkerPlan PlanMarkers(const MarkerPlanInput& in);

} // namespace hv
