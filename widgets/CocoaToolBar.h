// Whether a window's title bar shows a toolbar button. Windows on this desktop have none, so
// the reader answers false and the setter does nothing.
#pragma once

class QWidget;

namespace CocoaToolBar {

bool showsToolbarButton(QWidget* window);
void showsToolbarButton(QWidget* window, bool value);

} // namespace CocoaToolBar
