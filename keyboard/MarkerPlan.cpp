/*
 * Turns a selection into the keys to mark, their order numbers and the inversions allowed.
 * PlanMarkers works out the layout offset first, because both the inversion check and the key
 * indices add it, then makes one upward pass over the keys to number them. Key indices count from
 * 1, and a keyboard of n octaves ends at index n x 12 + 1. Nothing is kept between calls.
 */
#include "keyboard/MarkerPlan.h"

#include "keyboard/Selection.h"
#include "theory/Numbers.h"

#include <algorithm>

namespace hv {

QList<int> CloseVoiced(QList<int> degrees)
{
    for (int& degree : degrees) {
        // 12 itself must stay 12, so the fold works from zero: 13 gives 1, and 24 gives 12 where a
        // plain remainder would give 0. Order is kept and folded degrees may repeat.
        if (degree > 12)
            degree = ((degree - 1) % 12) + 1;
    }
    return degrees;
}

bool HasDegreeAboveOctave(const QList<int>& degrees)
{
    return std::any_of(degrees.cbegin(), degrees.cend(), [](int d) { return d > 12; });
}

QList<int> MarkerKeyIndices(const QList<int>& degrees, int tonalite, int octaveSelected, int shift)
{
    QList<int> keys;
    keys.reserve(degrees.size());
    // Degree 5 in key 2, octave 2, without shift gives 5 + 2 + 12 = 19. An index may fall beyond
    // the drawn keys; PlanMarkers checks the range before marking.
    for (int degree : degrees)
        keys.append(degree + shift + tonalite + (octaveSelected - 1) * 12);
    return keys;
}

int MalletOffset(int layout, bool malletPianoOrder)
{
    return layout == 1 && !malletPianoOrder ? kFOrderDegreeShift : 0;
}

InversionButtons InversionButtonsEnabled(const QList<int>& shown, int tonalite, int octaveSelected,
                                         int nbOctaves, int malletOffset)
{
    // Also keeps last() and first() below from being called on an empty list.
    if (shown.size() < 2)
        return {};
    const int last = shown.last();
    const int first = shown.first();
    InversionButtons b;
    b.down = last + malletOffset - 12 + tonalite > 0;
    b.up = (octaveSelected - 1) * 12 + first + malletOffset + 12 + tonalite <= nbOctaves * 12;
    return b;
}

int SelectedKeyIndex(int blinkingNote, int tonalite, int octaveSelected)
{
    if (blinkingNote == kNoBlinkingNote)
        return -1;
    // The blinking note counts from 0 and key indices from 1, hence the added 1.
    return blinkingNote + tonalite + 1 + (octaveSelected - 1) * 12;
}

int ColourIndex(int pitchNumber, int tonalite)
{
    // Pitch 1 in key 11 gives -10, then 2; pitch 12 in key 0 stays 12. One octave is added at
    // most, so the difference must be above -12.
    int k = pitchNumber - tonalite;
    if (k > 12)
        k %= 12;
    if (k < 0)
        k += 12;
    if (k == 0)
        k = 12;
    return k;
}

int TitleValue(int pitchNumber, int tonalite, int mode)
{
    // Mode 2 counts from the tonic, the other modes from C. The result runs from 0 to 11: pitch 24
    // in mode 1 leaves remainder 0, then -1, then 11.
    int t = mode == 2 ? pitchNumber - tonalite : pitchNumber;
    if (t > 12)
        t %= 12;
    t -= 1;
    if (t < 0)
        t += 12;
    return t;
}

MarkerPlan PlanMarkers(const Selection& in)
{
    MarkerPlan plan;
    plan.closeVoicing = in.closeVoicing;
    plan.copyHasDegreeAboveOctave = HasDegreeAboveOctave(in.voicingSource);
    const int malletOffset = MalletOffset(in.layout, in.malletPianoOrder);
    if (!in.closeVoicing)
        plan.inversions
            = InversionButtonsEnabled(in.degrees, in.key, in.octave, in.octaveCount, malletOffset);

    // The F-ordered mallet rows start on F: degree 1 in C lands on key 8, the first C.
    plan.TabNoteToShow = MarkerKeyIndices(in.closeVoicing ? CloseVoiced(in.degrees) : in.degrees, in.key,
                                          in.octave, malletOffset);
    plan.KeySelected = SelectedKeyIndex(in.blinkingNote, in.key, in.octave);

    // Two octaves end at key 25. The arrays get one slot more so that they can be indexed by key
    // number, with slot 0 unused.
    const int last = std::max(in.octaveCount, 0) * 12 + 1;
    plan.marked.assign(static_cast<std::size_t>(last + 1), false);
    plan.orderNumber.assign(static_cast<std::size_t>(last + 1), 0);
    for (const int idx : plan.TabNoteToShow) {
        if (idx >= 1 && idx <= last)
            plan.marked[static_cast<std::size_t>(idx)] = true;
    }
    // Numbers follow the keys upwards, not the list order, and a repeated key takes one number.
    // The blinking key is numbered even when unmarked: marks on 1, 5 and 8 with 3 blinking give 1,
    // 3, 5, 8 the numbers 1 to 4.
    int counter = 1;
    for (int i = 1; i <= last; ++i) {
        const bool marked = plan.marked[static_cast<std::size_t>(i)];
        if (marked && plan.FirstKeyVisible == -1)
            plan.FirstKeyVisible = i;
        if (marked || plan.KeySelected == i)
            plan.orderNumber[static_cast<std::size_t>(i)] = counter++;
    }
    return plan;
}

} // namespace hv
