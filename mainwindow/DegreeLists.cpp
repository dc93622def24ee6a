#include "mainwindow/DegreeLists.h"

#include "theory/Numbers.h"

#include <algorithm>

namespace hv {

QString InvertDown(const QString& list)
{
    QStringList e = SplitDegrees(list);
    if (e.isEmpty())
        return list;
    const QString moved = QString::number(DegreeValue(e.takeLast()) - 12);
    e.prepend(moved);
    return e.join(u',');
}

QString InvertUp(const QString& list)
{
    QStringList e = SplitDegrees(list);
    if (e.isEmpty())
        return list;
    const QString moved = QString::number(DegreeValue(e.takeFirst()) + 12);
    e.append(moved);
    return e.join(u',');
}

InversionButtons InversionButtonsEnabled(const QStringList& shown, int tonalite, int octaveSelected,
                                         int nbOctaves, int malletOffset)
{
    if (shown.size() < 2)
        return {};
    const int last = DegreeValue(shown.last());
    const int first = DegreeValue(shown.first());
    InversionButtons b;
    b.down = last + malletOffset - 12 + tonalite > 0;
    b.up = (octaveSelected - 1) * 12 + first + malletOffset + 12 + tonalite <= nbOctaves * 12;
    return b;
}

bool HasEntryAboveOctave(const QString& list)
{
    const QStringList e = SplitDegrees(list);
    return std::any_of(e.cbegin(), e.cend(), [](const QString& s) { return DegreeValue(s) > 12; });
}

QString CustomDegreeList(const std::array<bool, 12>& ticked)
{
    QStringList parts;
    for (int i = 0; i < 12; ++i) {
        if (ticked[static_cast<std::size_t>(i)])
            parts << QString::number(i + 1);
    }
    return parts.join(u',');
}

QList<int> RelativeScaleOffsets(const QString& entry)
{
    QList<int> offsets;
    for (const QString& piece : SplitDegrees(entry))
        offsets << DegreeValue(piece);
    return offsets;
}

QList<int> ArpeggioPositions(const QString& list, bool closeVoicing, bool descending)
{
    QList<int> positions;
    for (const QString& entry : SplitDegrees(list)) {
        int v = DegreeValue(entry);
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
    return position + tonalite + firstMidiNote + malletOffset + 12 * (octaveSelected - 1);
}

} // namespace hv
