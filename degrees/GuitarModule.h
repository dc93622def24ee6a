// The degree colours of a window's swatches and keyboard, the print of a window's page and
// the clipboard copy of its keyboard picture.
#pragma once

#include "degrees/DegreeCells.h"

class DegreeSwatch;
class MyContainer;
class QImage;

namespace GuitarModule {

// Fills the twelve swatches from the panel's degree colours.
void InitColorDegre(MyContainer& panel);

// Runs the colour picker on degree's colour; a confirmed colour fills the swatch, goes into
// the panel's colours and is told to the window (keyboard and settings). Cancel changes nothing.
void Color_SelectDegre(DegreeSwatch& swatch, int degree, MyContainer& panel);

// Puts the keyboard picture on the clipboard; false (clipboard untouched) when there is none.
bool NeckToClipBoard(const QImage& picture);

} // namespace GuitarModule
