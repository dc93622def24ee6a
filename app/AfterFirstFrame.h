// Work that waits for a window's first frame: begun beside the first paint, it held the paint
// up, and with it anything the user asked of the window meanwhile (a close, a key).
#pragma once

#include <chrono>
#include <functional>

class QWidget;

namespace hv {

// Calls action once, from the event loop, after shown's first exposure has been handled (its
// first frame painted), or after latest if no exposure came by then (a window never exposed).
// Nothing is called if shown goes first.
void AfterFirstFrame(QWidget* shown, std::function<void()> action, std::chrono::milliseconds latest);

} // namespace hv
