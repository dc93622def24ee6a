/*
 * Works out texts from plain input values, with the wording left to the title function passed in.
 * Degrees count from 1 at the tonic and may lie outside 1 to 12; DegreeColumn brings them back to
 * a column, and adding the tonic to the column gives the pitch class.
 */
#include "degrees/DegreeCells.h"

#include "theory/Numbers.h"

#include <algorithm>

namespace hv {

int DegreeColumn(int degree)
{
    // Degree 13 gives 12 and so column 0; degree 0 gives -1 and so column 11.
    return Mod12(degree - 1);
}

std::vector<int> OrderedDegrees(const QList<int>& degrees, bool closeVoicing)
{
    std::vector<int> values;
    // 14 folds to 2, while -3 stays -3 and sorts ahead of the positive values.
    for (const int v : degrees)
        values.push_back(closeVoicing ? v % 12 : v);
    std::sort(values.begin(), values.end());
    return values;
}

DegreeCells ComputeDegreeCells(const DegreeCellsInput& in, const NoteTitleFn& title)
{
    DegreeCells out;
    const int m = in.mode;
    const int t = in.tonic;
    auto noteName = [&](int pitchClass) { return title(pitchClass, 1); };

    if (in.page == kPageCustom) {
        for (int i = 0; i < 12; ++i) {
            const int n = Mod12(i + t);
            const QString cellTitle = m == 2 ? title(i, m) : title(n, m);
            // The title "0" stands for no marker, so the cell stays blank.
            if (cellTitle != QLatin1String("0"))
                out.cell[i] = cellTitle;
            if (m == 2 || m == 3)
                out.row[i] = noteName(n);
        }
        return out;
    }
    if (in.page != kPageScales && in.page != kPageChords)
        return out;

    std::vector<int> values;
    // Only mode 3 needs sorting, because it shows the position in the list. Where two values share
    // a column the later one stays: 1, 5, 8, 13 write "1" and then "4" into column 0.
    if (m == 3) {
        values = OrderedDegrees(in.degrees, in.closeVoicing);
    } else {
        values.assign(in.degrees.cbegin(), in.degrees.cend());
    }
    for (size_t k = 0; k < values.size(); ++k) {
        const int d = DegreeColumn(values[k]);
        if (m == 1)
            out.cell[d] = title(Mod12(d + t), 1);
        else if (m == 2)
            out.cell[d] = title(d, 2);
        else if (m == 3)
            out.cell[d] = QString::number(k + 1);
        if (m == 2 || m == 3)
            out.row[d] = noteName(Mod12(d + t));
    }
    return out;
}

RelativeLine ComputeRelativeLine(int relativeType, int tonic, int page, const NoteTitleFn& title)
{
    RelativeLine line;
    // The two shifts undo each other: tonic 0 leads to 9, and tonic 9 leads back to 0.
    if (relativeType == 0) {
        line.text = title(Mod12(tonic + 9), 1) + QLatin1String("m");
    } else if (relativeType == 1) {
        line.text = title(Mod12(tonic + 3), 1);
    } else {
        line.captionVisible = false;
    }
    if (page == kPageCustom) {
        line.captionVisible = false;
        line.textVisible = false;
    }
    return line;
}

} // namespace hv
