// The circle-of-fifths labels, written from the front main window's key, spelling and marker
// text mode.
#include "app/App.h"

#include "app/CircleView.h"

void App::CircleDraw(QWidget* w)
{
    auto* circle = dynamic_cast<CircleView*>(w);
    if (!circle || !CircleOn || !circle->FollowsTonality())
        return;
    // With no main window the rings keep what they show.
    const auto* source = dynamic_cast<const CircleKeySource*>(GetFrontWindow());
    if (!source)
        return;
    circle->ShowRingTexts(hv::CircleLabels(
        source->CircleKeyNames(), source->SpellsWithFlats(), source->CircleMarkerMode()));
}

void App::RedrawCircle()
{
    if (CircleOn)
        CircleDraw(GetCircleWindow());
}
