#include "practice/TapingCanvas.h"

#include "platform/ReadableColours.h"
#include "practice/TapPadTexts.h"
#include "theory/Numbers.h"
#include "widgets/Graphics.h"

#include <QPalette>

TapingCanvas::TapingCanvas(QWidget* parent) : DrawnControl(parent)
{
    PressableFromKeyboard();
    clock_.start();
}

bool TapingCanvas::TapAt(double ms)
{
    if (!taps_.Tap(ms))
        return false;
    Invalidate();
    return true;
}

void TapingCanvas::ResetTime()
{
    taps_.Reset();
    Invalidate();
}

bool TapingCanvas::Event_MouseDown(int x, int y)
{
    if (TapAt(clock_.nsecsElapsed() / 1e6))
        emit MouseDown(x, y);
    return false;
}

namespace {

// Left edge that centres text of the given width in the pad.
int CentredX(const Graphics& g, const QString& text)
{
    return hv::Int((g.Width() - hv::Int(g.StringWidth(text))) / 2.0);
}

} // namespace

void TapingCanvas::Event_Paint(Graphics& g)
{
    g.SetTextFont("SmallSystem");
    g.SetTextSize(11);
    g.SetForeColor(palette().color(QPalette::Dark));
    g.DrawRoundRect(0, 0, g.Width() - 1, g.Height() - 1, 8, 8);

    // The invitation is quieter than the tempo, yet reads on the window's ground (light or dark,
    // the program's own or the desktop's).
    g.SetForeColor(hv::ReadableShadeOn(palette().color(QPalette::Disabled, QPalette::WindowText),
                                       palette().color(QPalette::Window), hv::kChosenTextContrast));
    const QString title1 = TapPadTexts::kTitle1();
    const QString title2 = TapPadTexts::kTitle2();
    g.DrawString(title1, CentredX(g, title1), 20);
    g.DrawString(title2, CentredX(g, title2), 40);

    g.SetForeColor(palette().color(QPalette::WindowText));
    g.SetTextSize(14);
    g.DrawString(TapTempo::TempoLine(taps_.Moyenne()), CentredX(g, TapTempo::ReferenceLine()), 67);
}
