// The kinds of window the application tells apart: where a window is placed and stored, and
// which one answers "the front main window", "the practice window", "the circle window".
#pragma once

namespace hv {

enum class WindowKind { Main, Practice, Circle, Other };

} // namespace hv
