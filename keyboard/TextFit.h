// A text fitted into the room its key gives it: shrunk from the setting's size in steps of 2 down
// to the smallest readable size, then a shorter form, then nothing, so that no text ever runs
// over its key or its neighbours however narrow the keys are.
#pragma once

#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>

namespace hv {

// Label and title sizes never shrink below this: smaller letters are not read, only seen.
inline constexpr int kSmallestLabelSize = 8;

// The width and height a text takes at a pixel size.
using TextMeasure = std::function<QSize(const QString& text, int size)>;

struct FittedText {
    QString text; // empty: nothing fits, nothing is drawn
    int size = 0;
};

// The first of the forms (the full text first, shorter ones after) that fits room at one of
// FitSizes(largest, smallest), at the largest such size; nothing when none does.
FittedText FitText(const QStringList& forms, const QSize& room, int largest, int smallest,
                   const TextMeasure& measure);

// The sizes from largest down in steps of 2, the last no smaller than smallest; largest alone
// when it is already at or below smallest.
QList<int> FitSizes(int largest, int smallest);

} // namespace hv
