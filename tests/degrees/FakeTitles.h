// Marker titles as the window gives them, for a key spelled with sharps, so that the
// panel's logic can be checked without a keyboard.
#pragma once

#include "degrees/DegreeCells.h"
#include "theory/Numbers.h"

#include <QStringList>

namespace hvtest {

inline hv::NoteTitleFn SharpTitles(int tonic, const QList<int>& degrees)
{
    return [=](int a, int mode) -> QString {
        static const QStringList names{"C", "C♯", "D", "D♯", "E", "F", "F♯", "G", "G♯", "A", "A♯", "B"};
        static const QStringList intervals{"T", "m2", "2", "m3", "3", "4", "A4", "5", "A5", "6", "m7", "7"};
        if (mode == 1)
            return names[hv::Mod12(a)];
        if (mode == 2)
            return intervals[hv::Mod12(a)];
        for (int k = 0; k < degrees.size(); ++k) {
            const int pc = hv::Mod12(degrees[k] + tonic);
            if ((pc == 0 ? 12 : pc) == a + 1)
                return QString::number(k + 1);
        }
        return QStringLiteral("0");
    };
}

} // namespace hvtest
