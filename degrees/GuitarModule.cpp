#include "degrees/GuitarModule.h"

#include "degrees/DegreePanelHost.h"
#include "degrees/DegreeSwatch.h"
#include "degrees/DegreeTexts.h"
#include "degrees/MyContainer.h"
#include "keyboard/KeyBoard.h"

#include <QClipboard>
#include <QGuiApplication>

namespace GuitarModule {

void InitColorDegre(MyContainer& panel)
{
    const KeyBoard& kb = panel.Host().TheKeyBoard();
    for (int d = 1; d <= 12 && d < kb.TabColor().size(); ++d)
        panel.RectDegre(d)->SetFillColor(kb.TabColor()[d]);
}

void Color_SelectDegre(DegreeSwatch& swatch, int degree, MyContainer& panel)
{
    KeyBoard& kb = panel.Host().TheKeyBoard();
    if (degree < 1 || degree > 12 || degree >= kb.TabColor().size())
        return;
    const std::optional<QColor> chosen
        = panel.ColorPickerFn()(kb.TabColor()[degree], kSelectColor(), panel.window());
    if (!chosen || !chosen->isValid())
        return;
    const QColor colour = chosen->toRgb();
    swatch.SetFillColor(colour);
    kb.SetDegreeColour(degree, colour);
    panel.Host().Pref_FromZQToApp();
}

bool NeckToClipBoard(const KeyBoard& keyboard)
{
    const QImage& picture = keyboard.OffPic();
    if (picture.isNull())
        return false;
    QGuiApplication::clipboard()->setImage(picture);
    return true;
}

hv::NoteTitleFn KeyboardTitles(KeyBoard& keyboard)
{
    const KeyBoard* kb = &keyboard;
    return [kb](int value, int mode) { return kb->GetNoteTitle(value, mode); };
}

} // namespace GuitarModule
