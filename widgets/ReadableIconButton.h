// A tool button's one-colour icon (a speaker, a turn arrow) kept readable on what the button is
// drawn on: its face, or the window behind it for an auto-raised one. A dark desktop palette
// or the window background setting changes that ground, so the icon is given again at every
// palette change.
#pragma once

#include "widgets/Picture.h"

class QToolButton;

namespace PicUtility {

void SetReadableIcon(QToolButton* button, const Picture& icon);

} // namespace PicUtility
