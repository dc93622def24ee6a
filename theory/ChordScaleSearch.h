// Which chords, and which scales, contain every one of a set of degrees ("1" to "12", the
// ticked custom-note boxes). Degrees match the tables' degrees as pitch classes: a chord's 15
// is the 3 an octave up, so ticking 3 finds the ninth chords.
#pragma once

#include <string>
#include <vector>

namespace Commun {

// Names of every chord, in table order, whose degree list holds each given degree (in any
// octave). No degrees match every chord; a degree given twice counts as once; a degree that is
// not a number matches none.
std::vector<std::string> Chord_from_Notes(const std::vector<std::string>& notes);

// The same over the scale table.
std::vector<std::string> Scale_from_Notes(const std::vector<std::string>& notes);

} // namespace Commun
