// What is saved of a window that may be maximised: its place and size as a restore gives them
// back, not the maximised ones.
#pragma once

#include <QRect>

class QWidget;

namespace hv {

// Neither maximised, full screen nor minimised: where the user or the program places the window.
bool InNormalState(const QWidget* window);

// Follows the window's inside while it is neither maximised, full screen nor minimised. Once is
// enough; again changes nothing.
void TrackNormalGeometry(QWidget* window);

// The window's inside now where it is in its normal state; else as it was last in it (as Qt
// keeps it for a window that is not followed).
QRect NormalGeometry(const QWidget* window);

} // namespace hv
