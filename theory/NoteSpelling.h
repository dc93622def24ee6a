// Spelling of the twelve notes for every key: the 24-row spelling table, the key-list names
// and the two musical signs. Names are UTF-8; a double sharp or flat is the sign written twice.
#pragma once

#include <array>
#include <string_view>

namespace hv {

inline constexpr std::string_view kSharpSign = "\u266F"; // ♯
inline constexpr std::string_view kFlatSign = "\u266D"; // ♭

// The key list shows the twelve keys from C in one of these spellings; row i is root i.
inline constexpr std::string_view kKeyNamesSharps = "C,C♯,D,D♯,E,F,F♯,G,G♯,A,A♯,B";
inline constexpr std::string_view kKeyNamesFlats = "C,D♭,D,E♭,E,F,G♭,G,A♭,A,B♭,B";

inline constexpr int kTonalityRows = 24;

// Row k (0 to 11) names pitch classes k, k+1, … from the sharp name of root k; row k + 12 is
// the flat spelling of black key k. Rows 12, 14, 16, 17, 19, 21 and 23 are empty: never chosen.
inline constexpr std::array<std::string_view, kTonalityRows> kTonalityTable{
    "C,D♭,D,E♭,E,F,F♯,G,A♭,A,B♭,B",
    "C♯,D,D♯,E,E♯,F♯,F♯♯,G♯,A,A♯,B,B♯",
    "D,E♭,E,F,F♯,G,G♯,A,B♭,B,C,C♯",
    "D♯,E,E♯,F♯,F♯♯,G♯,G♯♯,A♯,B,B♯,C♯,C♯♯",
    "E,F,F♯,G,G♯,A,A♯,B,C,C♯,D,D♯",
    "F,G♭,G,A♭,A,B♭,B,C,D♭,D,E♭,E",
    "F♯,G,G♯,A,A♯,B,B♯,C♯,D,D♯,E,E♯",
    "G,A♭,A,B♭,B,C,C♯,D,E♭,E,F,F♯",
    "G♯,A,A♯,B,B♯,C♯,C♯♯,D♯,E,E♯,F♯,F♯♯",
    "A,B♭,B,C,C♯,D,D♯,E,F,F♯,G,G♯",
    "A♯,B,B♯,C♯,C♯♯,D♯,D♯♯,E♯,F♯,F♯♯,G♯,G♯♯",
    "B,C,C♯,D,D♯,E,E♯,F♯,G,G♯,A,A♯",
    "",
    "D♭,E♭♭,E♭,F♭,F,G♭,G,A♭,B♭♭,B♭,C♭,C",
    "",
    "E♭,F♭,F,G♭,G,A♭,A,B♭,C♭,C,D♭,D",
    "",
    "",
    "G♭,A♭♭,A♭,B♭♭,B♭,C♭,C,D♭,E♭♭,E♭,F♭,F",
    "",
    "A♭,B♭♭,B♭,C♭,C,D♭,D,E♭,F♭,F,G♭,G",
    "",
    "B♭,C♭,C,D♭,D,E♭,E,F,G♭,G,A♭,A",
    "",
};

// Pitch classes on black keys: C♯/D♭, D♯/E♭, F♯/G♭, G♯/A♭, A♯/B♭.
constexpr bool IsBlackKey(int pitchClass)
{
    return pitchClass == 1 || pitchClass == 3 || pitchClass == 6 || pitchClass == 8 || pitchClass == 10;
}

} // namespace hv
