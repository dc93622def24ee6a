// The degree colours of a window: its twelve swatches filled from the panel's colours, and a
// degree's colour chosen with the colour picker.
// Formerly GuitarModule (InitColorDegre, Color_SelectDegre).
#pragma once

class DegreePanel;
class DegreeSwatch;

namespace hv {

// Fills the twelve swatches from the panel's degree colours.
void ShowDegreeColours(DegreePanel& panel);

// Runs the colour picker on degree's colour; a confirmed colour fills the swatch, goes into
// the panel's colours and is told to the window (keyboard and settings). Cancel changes nothing.
void ChooseDegreeColour(DegreeSwatch& swatch, int degree, DegreePanel& panel);

} // namespace hv
