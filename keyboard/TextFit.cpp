#include "keyboard/TextFit.h"

namespace hv {

QList<int> FitSizes(int largest, int smallest)
{
    QList<int> sizes{largest};
    for (int size = largest - 2; size >= smallest; size -= 2)
        sizes.append(size);
    return sizes;
}

FittedText FitText(const QStringList& forms, const QSize& room, int largest, int smallest,
                   const TextMeasure& measure)
{
    const QList<int> sizes = FitSizes(largest, smallest);
    for (const QString& form : forms) {
        if (form.isEmpty())
            continue;
        for (const int size : sizes) {
            const QSize taken = measure(form, size);
            if (taken.width() <= room.width() && taken.height() <= room.height())
                return {form, size};
        }
    }
    return {};
}

} // namespace hv
