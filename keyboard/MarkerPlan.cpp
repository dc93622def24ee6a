#include "keyboard/MarkerPlan.h"

#include "keyboard/KeyTexts.h"
#include "theory/Numbers.h"

#include <algorithm>

namespace hv {

QStringList SplitDegrees(const QString& strToShow)
{
    if (strToShow.isEmpty())
        return {};
    return strToShow.split(QLatin1Char(','));
}

QStringList CloseVoiced(QStringList degrees)
{
    for (QString& degree : degrees) {
        const int v = Int(Val(degree));
        if (v > 12)
            degree = QString::number(((v - 1) % 12) + 1);
    }
    return degrees;
}

bool HasDegreeAboveOctave(const QString& degreeList)
{
    for (const QString& degree : degreeList.split(QLatin1Char(','))) {
        if (Val(degree) > 12)
            return true;
    }
    return false;
}

QStringList MarkerKeyIndices(const QStringList& degrees, int tonalite, int octaveSelected, int shift,
                             bool truncateFirst)
{
    QStringList keys;
    keys.reserve(degrees.size());
    for (const QString& degree : degrees) {
        double value = Val(degree);
        if (truncateFirst)
            value = Int(value + shift);
        keys.append(QString::number(Int(value + tonalite) + (octaveSelected - 1) * 12));
    }
    return keys;
}

int SelectedKeyIndex(int noteToInval, int tonalite, int octaveSelected)
{
    if (noteToInval == kNoBlinkingNote)
        return -1;
    return noteToInval + tonalite + 1 + (octaveSelected - 1) * 12;
}

int ColourIndex(int pitchNumber, int tonalite)
{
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
    int t = mode == 2 ? pitchNumber - tonalite : pitchNumber;
    if (t > 12)
        t %= 12;
    t -= 1;
    if (t < 0)
        t += 12;
    return t;
}

MarkerPlan PlanMarkers(const MarkerPlanInput& in)
{
    MarkerPlan plan;
    plan.closeVoicing = in.closeVoicing;
    plan.copyHasDegreeAboveOctave = HasDegreeAboveOctave(in.strToShowCopy);

    QStringList degrees = SplitDegrees(in.strToShow);
    if (in.closeVoicing)
        degrees = CloseVoiced(degrees);
    // The F-ordered mallet rows start on F: degree 1 in C lands on key 8, the first C.
    const int shift = in.mallet && !in.malletPianoOrder ? kFOrderDegreeShift : 0;
    plan.TabNoteToShow = MarkerKeyIndices(degrees, in.tonalite, in.octaveSelected, shift, in.mallet);
    plan.KeySelected = SelectedKeyIndex(in.noteToInval, in.tonalite, in.octaveSelected);

    const int last = std::max(in.nbOctaves, 0) * 12 + 1;
    plan.marked.assign(static_cast<std::size_t>(last + 1), false);
    plan.orderNumber.assign(static_cast<std::size_t>(last + 1), 0);
    for (const QString& entry : plan.TabNoteToShow) {
        const int idx = entry.toInt();
        if (idx >= 1 && idx <= last)
            plan.marked[static_cast<std::size_t>(idx)] = true;
    }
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
