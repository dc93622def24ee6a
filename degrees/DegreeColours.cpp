/*
 * Moves colours between the panel's list and the swatches. The list is indexed by the degree
 * itself, so entry 0 belongs to no swatch, and a list that is too short leaves the remaining
 * swatches as they were.
 */
#include "degrees/DegreeColours.h"

#include "degrees/DegreePanel.h"
#include "degrees/DegreeSwatch.h"
#include "degrees/DegreeTexts.h"

namespace hv {

void ShowDegreeColours(DegreePanel& panel)
{
    const QList<QColor>& colours = panel.DegreeColours();
    for (int d = 1; d <= 12 && d < colours.size(); ++d)
        panel.RectDegre(d)->SetFillColor(colours[d]);
}

void ChooseDegreeColour(DegreeSwatch& swatch, int degree, DegreePanel& panel)
{
    const QList<QColor>& colours = panel.DegreeColours();
    if (degree < 1 || degree > 12 || degree >= colours.size())
        return;
    const std::optional<QColor> chosen
        = panel.ColorPickerFn()(colours[degree], DegreeTexts::kSelectColor(), panel.window());
    if (!chosen || !chosen->isValid())
        return;
    // Converted once, so the swatch and the panel receive the same RGB value.
    const QColor colour = chosen->toRgb();
    swatch.SetFillColor(colour);
    panel.TakeDegreeColour(degree, colour);
}

} // namespace hv
