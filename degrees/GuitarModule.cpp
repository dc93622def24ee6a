/*
 * Carries degree colours from the panel's list to its swatches and from the colour picker back to
 * both, and copies a keyboard picture to the clipboard. The colour list is indexed by the degree
 * itself, so entry 0 is never read here.
 */
#include "degrees/GuitarModule.h"

#include "degrees/DegreeSwatch.h"
#include "degrees/DegreeTexts.h"
#include "degrees/MyContainer.h"

#include <QClipboard>
#include <QGuiApplication>

namespace GuitarModule {

void InitColorDegre(MyContainer& panel)
{
    const QList<QColor>& colours = panel.DegreeColours();
    // A list of 8 entries colours degrees 1 to 7 and leaves the other swatches as they were.
    for (int d = 1; d <= 12 && d < colours.size(); ++d)
        panel.RectDegre(d)->SetFillColor(colours[d]);
}

void Color_SelectDegre(DegreeSwatch& swatch, int degree, MyContainer& panel)
{
    const QList<QColor>& colours = panel.DegreeColours();
    if (degree < 1 || degree > 12 || degree >= colours.size())
        return;
    const std::optional<QColor> chosen
        = panel.ColorPickerFn()(colours[degree], kSelectColor(), panel.window());
    if (!chosen || !chosen->isValid())
        return;
    const QColor colour = chosen->toRgb();
    swatch.SetFillColor(colour);
    panel.TakeDegreeColour(degree, colour);
}

bool NeckToClipBoard(const QImage& picture)
{
    if (picture.isNull())
        return false;
    QGuiApplication::clipboard()->setImage(picture);
    return true;
}

} // namespace GuitarModule
