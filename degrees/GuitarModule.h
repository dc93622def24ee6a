// The degree colours of a window's swatches and keyboard, the print of a window's page and
// the clipboard copy of its keyboard picture.
#pragma once

#include "degrees/DegreeCells.h"

class DegreeSwatch;
class KeyBoard;
class MyContainer;

namespace GuitarModule {

// Fills the twelve swatches from the keyboard view's degree colours.
void InitColorDegre(MyContainer& panel);

// Runs the colour picker on degree's colour; a confirmed colour fills the swatch, goes into
// the keyboard view (repainted) and into the settings. Cancel changes nothing.
void Color_SelectDegre(DegreeSwatch& swatch, int degree, MyContainer& panel);

// Puts the keyboard picture on the clipboard; false (clipboard untouched) when there is none.
bool NeckToClipBoard(const KeyBoard& keyboard);

// The keyboard view's marker titles in any mode; the view's own mode is restored at once.
hv::NoteTitleFn KeyboardTitles(KeyBoard& keyboard);

} // namespace GuitarModule
