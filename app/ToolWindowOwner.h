// The practice and circle-of-fifths windows are tool windows owned by a main window (transient
// for it), so that the window manager keeps them above it. Left unowned, Qt marks a tool window
// transient for its invisible group leader, which some window managers (openbox) take for no
// owner at all and let the main window cover it.
#pragma once

class QWidget;

namespace hv {

// Makes owner's window the owner of tool (none when owner is null). The window manager reads
// the owner when a window maps, so a shown tool window is shown again, in the same place.
void SetToolOwner(QWidget* tool, QWidget* owner);

// The window that owns tool; null when none does.
QWidget* ToolOwner(const QWidget* tool);

} // namespace hv
