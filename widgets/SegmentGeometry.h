// Widths, left edges and text offset of the segments of a gradient bar, and the hit test that
// maps an x to a segment. The segmented button and the mode tab bar share them.
#pragma once

#include <QFont>
#include <QList>
#include <QStringList>

namespace hv {

struct SegmentGeometry {
    QList<int> TabWidth;
    QList<int> TabStartPoint;
    int TextOffset = 0;
};

// The lines of a caption or menu text, split at carriage returns; none for an empty text.
QStringList SplitLines(const QString& text);

// Width of each text in the font, as whole pixels.
QList<int> TextWidths(const QStringList& texts, const QFont& font);

// textWidths: the measured width of each segment's text. The segments share the spare room
// evenly, and the last one takes any rest so that they fill controlWidth.
SegmentGeometry MeasureSegments(const QList<int>& textWidths, int controlWidth);

// 1-based segment under x: the first segment whose following segment starts at or right of x,
// else the last. A point on a boundary belongs to the segment on its left. 0 with no segment.
int SegmentAt(const QList<int>& tabStartPoint, int x);

} // namespace hv
