// Which chords, and which scales, contain every one of a set of degrees ("1" to "12", the
// ticked custom-note boxes). Degrees match stored pieces by text, so "3" never finds a ninth.
#pragma once

#include <string>
#include <vector>

namespace Commun {

// Names of every chord, in table order, whose degree list holds each given degree.
// No degrees match every chord; a degree given twice counts as once.
std::vector<std::string> Chord_from_Notes(const std::vector<std::string>& notes);

// The same over the scale table.
std::vector<std::string> Scale_from_Notes(const std::vector<std::string>& notes);

} // namespace Commun
