// The Copy command's keyboard picture on the clipboard.
// Formerly GuitarModule::NeckToClipBoard.
#pragma once

class QImage;

namespace hv {

// Puts the keyboard picture on the clipboard; false (clipboard untouched) when there is none.
bool CopyKeyboardPicture(const QImage& picture);

} // namespace hv
