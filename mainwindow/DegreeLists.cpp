/*
 * Reshapes lists of degree positions and turns single positions into cell, marker and MIDI note
 * numbers. The functions keep no state: each works on its arguments and returns a new value, so a
 * caller's list stays as it was. The arpeggio player passes each position it plays through the
 * last three.
 */
#include "mainwindow/DegreeLists.h"

#include "keyboard/Selection.h"
#include "theory/Numbers.h"

#include <algorithm>

namespace hv {

QList<int> InvertDown(const QList<int>& list)
{
    if (list.isEmpty())
        return list;
    QList<int> e = list;
    // takeLast runs before prepend, so a single entry works too: 8 becomes -4.
    e.prepend(e.takeLast() - 12);
    return e;
}

QList<int> InvertUp(const QList<int>& list)
{
    if (list.isEmpty())
        return list;
    QList<int> e = list;
    e.append(e.takeFirst() + 12);
    return e;
}

QList<int> CustomDegreeList(const std::array<bool, 12>& ticked)
{
    QList<int> degrees;
    for (int i = 0; i < 12; ++i) {
        if (ticked[static_cast<std::size_t>(i)])
            degrees << i + 1;
    }
    return degrees;
}

QList<int> RelativeScaleOffsets(const QString& entry)
{
    return DegreesFromText(entry);
}

QList<int> ArpeggioPositions(const QList<int>& list, bool closeVoicing, bool descending)
{
    QList<int> positions;
    for (int v : list) {
        // Only values above 12 fold, so 12 stays 12 while 24 becomes 0.
        if (closeVoicing && v > 12)
            v %= 12;
        positions << v;
    }
    std::stable_sort(positions.begin(), positions.end());
    if (descending)
        std::reverse(positions.begin(), positions.end());
    return positions;
}

int CellIndex(int position)
{
    const int c = position - 1;
    return c < 0 ? Mod12(c) : c;
}

int MarkerIndex(int position, int malletOffset)
{
    return position - 1 + malletOffset;
}

int PositionMidiNote(int position, int tonalite, int firstMidiNote, int malletOffset, int octaveSelected)
{
    // octaveSelected counts from 1: 1 adds nothing, 3 adds 24.
    return position + tonalite + firstMidiNote + malletOffset + 12 * (octaveSelected - 1);
}

} // namespace hv
