// The texts of the circle of fifths: three rings of twelve labels, position k standing k fifths
// clockwise from the key at 12 o'clock. A pure function of the names the key is spelled with
// and the marker text mode, so that the window only shows what it is given.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace hv {

inline constexpr int kCirclePositions = 12;

struct CircleRingTexts {
    // Major keys (or interval names, or order numbers); nothing: the label keeps its text.
    std::array<std::optional<std::string>, kCirclePositions> outer;
    // Relative minor keys in note-name mode, empty otherwise.
    std::array<std::string, kCirclePositions> middle;
    // Key signatures; nothing for a name outside the signature table.
    std::array<std::optional<std::string>, kCirclePositions> inner;
};

// Marker text modes of the keyboard.
inline constexpr int kNoteNameMode = 1;
inline constexpr int kIntervalNameMode = 2;
inline constexpr int kOrderNumberMode = 3;

// "0", "1#" ... "6# 6b", "7# 5b", "4b" ... "1b" for a major key's name ("C", "F♯", "D♭", "F##"...);
// nothing for any other text.
std::optional<std::string_view> KeySignatureOfName(std::string_view name);

// keyNames: element i names the note i semitones above the key, spelled as the key's window
// spells it; flats: the window's spelling choice. Each position's key is spelled by its own
// signature and its relative minor likewise (E beside C♯m, A♭ beside Fm); the spelling choice
// decides only the two enharmonic keys (F♯ or G♭, C♯ or D♭), and 12 o'clock keeps the key's own
// name. markerMode: 1 note names, 2 interval names, 3 order numbers; any other mode leaves the
// outer ring as it is.
CircleRingTexts CircleLabels(const std::array<std::string, 12>& keyNames, bool flats, int markerMode);

} // namespace hv
