// The circle-of-fifths rings written from a main window's key, spelling and marker text mode,
// through the window registry: the circle window and the main windows never see each other.
#pragma once

class CircleView;
class QWidget;
class WindowRegistry;

namespace hv {

// Writes the rings of circle from the front main window's key; does nothing while the view
// does not follow the key or no main window is open.
void CircleDraw(const WindowRegistry& windows, CircleView& circle);
// The rings of the open circle window follow the main window that changed (a registered one).
void RedrawCircle(const WindowRegistry& windows, const QWidget* changedMainWindow);

} // namespace hv
