// Texts fitted into the room their keys give them: shrunk from the setting's size in steps of 2
// down to the smallest readable size, then a shorter form, then nothing, so that no text ever
// runs over its key or its neighbours however narrow the keys are.
#pragma once

#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace hv {

// Label and title sizes never shrink below this: smaller letters are not read, only seen.
inline constexpr int kSmallestLabelSize = 8;

// The sizes from largest down in steps of 2, the last no smaller than smallest; largest alone
// when it is already at or below smallest.
QList<int> FitSizes(int largest, int smallest);

// The width and height a text takes at a pixel size.
using TextMeasure = std::function<QSize(const QString& text, int size)>;

// A text with its forms, the full one first and narrower ones after, and the room it has.
struct TextRoom {
    QStringList forms;
    QSize room;
};

// One size and one form for texts that are read together (the names on the black keys), so
// that they look alike: the first form (a text with fewer forms keeps its last) at which every
// text fits its room at one of FitSizes(largest, smallest), at the largest such size.
struct GroupFit {
    int size = 0;
    int form = -1; // -1: they do not all fit in any form; none is drawn
    QString Of(const TextRoom& text) const;
};
GroupFit FitTogether(const std::vector<TextRoom>& texts, int largest, int smallest,
                     const TextMeasure& measure);

} // namespace hv
