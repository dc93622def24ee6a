// The circle-of-fifths labels, written from a main window's key, spelling and marker text mode.
#include "app/App.h"
#include "app/CircleView.h"

namespace {

void WriteRings(CircleView& circle, const CircleKeySource* source)
{
    // With no main window the rings keep what they show.
    if (!source || !circle.FollowsTonality())
        return;
    circle.ShowRingTexts(
        hv::CircleLabels(source->CircleKeyNames(), source->SpellsWithFlats(), source->CircleMarkerMode()));
}

} // namespace

void App::CircleDraw(CircleView& circle)
{
    WriteRings(circle, registry_.KeySourceOf(GetFrontWindow()));
}

void App::RedrawCircle(const QWidget* changedMainWindow)
{
    if (CircleView* circle = registry_.CircleViewOf(GetCircleWindow()))
        WriteRings(*circle, registry_.KeySourceOf(changedMainWindow));
}
