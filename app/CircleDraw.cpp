/*
 * Both entry points look their windows up in the registry and end in one helper, which leaves the
 * rings alone when there is no key source or the view does not follow the key.
 */
#include "app/CircleDraw.h"

#include "app/CircleView.h"
#include "app/WindowRegistry.h"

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

namespace hv {

void CircleDraw(const WindowRegistry& windows, CircleView& circle)
{
    WriteRings(circle, windows.KeySourceOf(windows.FrontOf(WindowKind::Main)));
}

void RedrawCircle(const WindowRegistry& windows, const QWidget* changedMainWindow)
{
    // The circle window is looked up first: with none open, the main window is asked for nothing.
    if (CircleView* circle = windows.CircleViewOf(windows.FrontOf(WindowKind::Circle)))
        WriteRings(*circle, windows.KeySourceOf(changedMainWindow));
}

} // namespace hv
