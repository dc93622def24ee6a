/*
 * Finds one size and form at which a group of texts all fit, by measuring each candidate through
 * the caller's function.
 */
#include "keyboard/TextFit.h"

#include <algorithm>

namespace hv {

QList<int> FitSizes(int largest, int smallest)
{
    QList<int> sizes{largest};
    // From 13 down to 8 the sizes are 13, 11 and 9.
    for (int size = largest - 2; size >= smallest; size -= 2)
        sizes.append(size);
    return sizes;
}

QString GroupFit::Of(const TextRoom& text) const
{
    if (form < 0 || text.forms.isEmpty())
        return {};
    return text.forms[std::min<qsizetype>(form, text.forms.size() - 1)];
}

GroupFit FitTogether(const std::vector<TextRoom>& texts, int largest, int smallest,
                     const TextMeasure& measure)
{
    qsizetype forms = 1;
    for (const TextRoom& text : texts)
        forms = std::max(forms, text.forms.size());
    // Sizes are the inner loop, so the full form is tried down to the last size before a shorter
    // one is taken. With no texts the first try succeeds.
    for (int form = 0; form < forms; ++form) {
        for (const int size : FitSizes(largest, smallest)) {
            const GroupFit fit{size, form};
            const bool all = std::all_of(texts.begin(), texts.end(), [&](const TextRoom& text) {
                const QSize taken = measure(fit.Of(text), size);
                return taken.width() <= text.room.width() && taken.height() <= text.room.height();
            });
            if (all)
                return fit;
        }
    }
    return {smallest, -1};
}

} // namespace hv
