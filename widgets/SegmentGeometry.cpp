/*
 * Turns caption text into a segment layout: the text is split into lines, the lines are measured,
 * and the widths become tab widths, left edges and a text offset. SegmentAt then searches those
 * edges.
 */
#include "widgets/SegmentGeometry.h"

#include "theory/Numbers.h"

#include <QFontMetricsF>

namespace hv {

QStringList SplitLines(const QString& text)
{
    // Splitting an empty text would give one empty line, hence one segment.
    return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\r'));
}

QList<int> TextWidths(const QStringList& texts, const QFont& font)
{
    const QFontMetricsF metrics(font);
    QList<int> widths;
    for (const QString& text : texts)
        widths.append(Int(metrics.horizontalAdvance(text)));
    return widths;
}

SegmentGeometry MeasureSegments(const QList<int>& textWidths, int controlWidth)
{
    SegmentGeometry geo;
    const int n = int(textWidths.size());
    if (n == 0)
        return geo;
    int sum = 0;
    for (int w : textWidths)
        sum += w;
    // Texts 30 and 50 in a width of 101 leave 21, or 5.25 a side, taken as 5. The tabs are 40 and
    // 60, and the last grows to 61.
    geo.TextOffset = Int(double(controlWidth - sum) / (2.0 * n));
    int total = 0;
    for (int w : textWidths) {
        geo.TabWidth.append(w + 2 * geo.TextOffset);
        total += geo.TabWidth.back();
    }
    if (total < controlWidth)
        geo.TabWidth.back() += controlWidth - total;
    int start = 0;
    for (int w : geo.TabWidth) {
        geo.TabStartPoint.append(start);
        start += w;
    }
    return geo;
}

// With edges 0 and 40, x = 40 stops at index 1, the first segment; x = 41 passes both and gives 2.
int SegmentAt(const QList<int>& tabStartPoint, int x)
{
    const int n = int(tabStartPoint.size());
    for (int i = 0; i < n; ++i)
        if (tabStartPoint[i] >= x)
            return i;
    return n;
}

} // namespace hv
