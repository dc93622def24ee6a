// Which keys carry a marker, from the degree list, the key, the chosen octave and the layout
// order, and which voicing changes the selection allows; pure functions so that tests can check
// them without drawing.
#pragma once

#include <QList>

#include <vector>

namespace hv {

inline constexpr int kNoBlinkingNote = -1000;
// Keys from the first F to the first C of the mallet layout in F order.
inline constexpr int kFOrderDegreeShift = 7;

// Close voicing: degrees above 12 folded into 1 to 12.
QList<int> CloseVoiced(QList<int> degrees);

// True when some degree of the list lies above 12.
bool HasDegreeAboveOctave(const QList<int>& degrees);

// The degree list turned into key indices. shift is 7 for the mallet layout in F order, 0
// otherwise.
QList<int> MarkerKeyIndices(const QList<int>& degrees, int tonalite, int octaveSelected, int shift);

// 7 in the mallet layout drawn from F (its first key is an F), else 0.
int MalletOffset(int layout, bool malletPianoOrder);

struct InversionButtons {
    bool down = false;
    bool up = false;
};

// Whether each inversion keeps the moved note on the drawn keyboard. Reads the first and last
// entries as shown (not the lowest and highest values).
InversionButtons InversionButtonsEnabled(const QList<int>& shown, int tonalite, int octaveSelected,
                                         int nbOctaves, int malletOffset);

// Key index of the note chosen on the degree panel, or -1 when none.
int SelectedKeyIndex(int blinkingNote, int tonalite, int octaveSelected);

// Degree colour index 1 to 12 of a key whose pitch number (1 = C) is p.
int ColourIndex(int pitchNumber, int tonalite);

// The value given to the marker title routine for a key of pitch number p (1 = C).
int TitleValue(int pitchNumber, int tonalite, int mode);

struct Selection;

// The markers of one set of inputs; the paint only reads it.
struct MarkerPlan {
    QList<int> TabNoteToShow; // key index of each degree, in list order
    std::vector<bool> marked; // by key index 0 to octaves x 12 + 1
    std::vector<int> orderNumber; // by key index: its order number in mode 3, 0 none
    int FirstKeyVisible = -1; // lowest marked key, -1 none
    int KeySelected = -1; // key of the blinking note, -1 none
    bool closeVoicing = false;
    bool copyHasDegreeAboveOctave = false; // the list before inversions: close voicing can fold it
    InversionButtons inversions; // off under close voicing

    bool IsMarked(int keyIndex) const
    {
        return keyIndex >= 0 && keyIndex < static_cast<int>(marked.size())
            && marked[static_cast<std::size_t>(keyIndex)];
    }
};

MarkerPlan PlanMarkers(const Selection& in);

} // namespace hv
