// The scale and chord tables: 23 scales and 23 chords as degree lists with the interval of every
// degree, their types and, for chords, the major keys they belong to. Read-only constants: the
// scale tables indexed in parallel by row, and the chord tables likewise.
#pragma once

#include <array>
#include <string_view>

namespace Commun {

// The rows of every scale table, and of every chord table: each table takes its size from its
// own rows, and the compiler checks it against its kind's count (below), so that a row added to
// one table and not to the others of its kind, or a count changed alone, does not build.
inline constexpr int kScaleRows = 23;
inline constexpr int kChordRows = 23;

// Type of a scale or chord: which relative key the degree panel shows.
inline constexpr int kTypeMajor = 0; // relative minor: the note 9 semitones up, then "m"
inline constexpr int kTypeMinor = 1; // relative major: the note 3 semitones up
inline constexpr int kTypeNeither = -1; // no relative key

// clang-format off
inline constexpr auto TabScaleName = std::to_array<std::string_view>({
    "Major",
    "Harmonic Minor",
    "Melodic Minor (Ascending)",
    "Melodic Minor (Descending)",
    "Chromatic",
    "Whole Tone",
    "Pentatonic Major",
    "Pentatonic Minor",
    "Pentatonic Blues",
    "Pentatonic Neutral",
    "Octatonic (H-W)",
    "Octatonic (W-H)",
    "Ionian",
    "Dorian",
    "Phrygian",
    "Lydian",
    "Mixolydian",
    "Aeolian (Natural Minor)",
    "Locrian",
    "Harmonic Major",
    "Augmented",
    "Dominant 9 Pentatonic",
    "Diminished (W-T) Altered",
});

// Stored exactly as shipped: "Harmonic Major" keeps its blanks, which readers ignore.
inline constexpr auto TabScaleComposition = std::to_array<std::string_view>({
    "1,3,5,6,8,10,12",
    "1,3,4,6,8,9,12",
    "1,3,4,6,8,10,12",
    "1,3,4,6,8,9,11",
    "1,2,3,4,5,6,7,8,9,10,11,12",
    "1,3,5,7,9,11",
    "1,3,5,8,10",
    "1,4,6,8,11",
    "1,4,6,7,8,11",
    "1,3,6,8,11",
    "1,2,4,5,7,8,10,11",
    "1,3,4,6,7,9,10,12",
    "1,3,5,6,8,10,12",
    "1,3,4,6,8,10,11",
    "1,2,4,6,8,9,11",
    "1,3,5,7,8,10,12",
    "1,3,5,6,8,10,11",
    "1,3,4,6,8,9,11",
    "1,2,4,6,7,9,11",
    "1, 3 , 5 , 6, 8, 9, 12",
    "1,4,5,8,9,12",
    "1,3,5,8,11",
    "1,2,4,5,7,9,11",
});

// The interval (quality and number) of every degree of each scale, in the composition's order.
// It gives each note its letter: a diminished fifth is a fifth, an augmented fourth a fourth.
inline constexpr auto TabScaleIntervals = std::to_array<std::string_view>({
    "P1,M2,M3,P4,P5,M6,M7",                    // Major
    "P1,M2,m3,P4,P5,m6,M7",                    // Harmonic Minor
    "P1,M2,m3,P4,P5,M6,M7",                    // Melodic Minor (Ascending)
    "P1,M2,m3,P4,P5,m6,m7",                    // Melodic Minor (Descending)
    "P1,m2,M2,m3,M3,P4,A4,P5,m6,M6,m7,M7",     // Chromatic
    "P1,M2,M3,A4,A5,A6",                       // Whole Tone
    "P1,M2,M3,P5,M6",                          // Pentatonic Major
    "P1,m3,P4,P5,m7",                          // Pentatonic Minor
    "P1,m3,P4,d5,P5,m7",                       // Pentatonic Blues
    "P1,M2,P4,P5,m7",                          // Pentatonic Neutral
    "P1,m2,m3,M3,A4,P5,M6,m7",                 // Octatonic (H-W)
    "P1,M2,m3,P4,d5,m6,M6,M7",                 // Octatonic (W-H)
    "P1,M2,M3,P4,P5,M6,M7",                    // Ionian
    "P1,M2,m3,P4,P5,M6,m7",                    // Dorian
    "P1,m2,m3,P4,P5,m6,m7",                    // Phrygian
    "P1,M2,M3,A4,P5,M6,M7",                    // Lydian
    "P1,M2,M3,P4,P5,M6,m7",                    // Mixolydian
    "P1,M2,m3,P4,P5,m6,m7",                    // Aeolian (Natural Minor)
    "P1,m2,m3,P4,d5,m6,m7",                    // Locrian
    "P1,M2,M3,P4,P5,m6,M7",                    // Harmonic Major
    "P1,A2,M3,P5,A5,M7",                       // Augmented
    "P1,M2,M3,P5,m7",                          // Dominant 9 Pentatonic
    "P1,m2,m3,M3,d5,m6,m7",                    // Diminished (W-T) Altered
});

inline constexpr auto TabScaleRelativeType = std::to_array<int>({
    0, 1, 1, 1, 0, 0, 0, 1, 1, -1, 1, 1, 0, 1, 1, 0, 0, 1, 1, 0, -1, 0, -1,
});

// Chord names spell sharp and flat with the plain characters "#" and "b".
inline constexpr auto TabChordName = std::to_array<std::string_view>({
    "Major", "7", "7M", "6", "9", "b9", "#9", "b5", "#5", "11#", "13", "4",
    "Minor", "m7", "m7b5", "m7M", "m6", "m9", "m4", "m11", "dim", "dim7", "aug",
});

inline constexpr auto TabChordComposition = std::to_array<std::string_view>({
    "1,5,8",
    "1,5,8,11",
    "1,5,8,12",
    "1,5,8,10",
    "1,5,8,11,15",
    "1,5,8,11,14",
    "1,5,8,11,16",
    "1,5,7,11",
    "1,5,9,11",
    "1,5,8,19",
    "1,5,8,11,22",
    "1,6,8",
    "1,4,8",
    "1,4,8,11",
    "1,4,7,11",
    "1,4,8,12",
    "1,4,8,10",
    "1,4,8,11,15",
    "1,6,8",
    "1,4,8,11,18",
    "1,4,7",
    "1,4,7,10",
    "1,5,9",
});

// The interval of every degree of each chord, in the composition's order.
inline constexpr auto TabChordIntervals = std::to_array<std::string_view>({
    "P1,M3,P5",          // Major
    "P1,M3,P5,m7",       // 7
    "P1,M3,P5,M7",       // 7M
    "P1,M3,P5,M6",       // 6
    "P1,M3,P5,m7,M9",    // 9
    "P1,M3,P5,m7,m9",    // b9
    "P1,M3,P5,m7,A9",    // #9
    "P1,M3,d5,m7",       // b5
    "P1,M3,A5,m7",       // #5
    "P1,M3,P5,A11",      // 11#
    "P1,M3,P5,m7,M13",   // 13
    "P1,P4,P5",          // 4
    "P1,m3,P5",          // Minor
    "P1,m3,P5,m7",       // m7
    "P1,m3,d5,m7",       // m7b5
    "P1,m3,P5,M7",       // m7M
    "P1,m3,P5,M6",       // m6
    "P1,m3,P5,m7,M9",    // m9
    "P1,P4,P5",          // m4
    "P1,m3,P5,m7,P11",   // m11
    "P1,m3,d5",          // dim
    "P1,m3,d5,d7",       // dim7
    "P1,M3,A5",          // aug
});

inline constexpr auto TabChordType = std::to_array<int>({
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, -1, -1, -1,
});

// Semitone offsets from the chord's root to the major keys it occurs in; empty when unknown.
inline constexpr auto TabChordRelativeScale = std::to_array<std::string_view>({
    "", "5", "0,7", "", "", "", "", "", "", "", "", "",
    "", "10,8,3", "1", "", "", "", "", "", "", "", "",
});

// clang-format on

static_assert(int(TabScaleName.size()) == kScaleRows && int(TabScaleComposition.size()) == kScaleRows
                  && int(TabScaleIntervals.size()) == kScaleRows
                  && int(TabScaleRelativeType.size()) == kScaleRows,
              "every scale table holds kScaleRows rows");
static_assert(int(TabChordName.size()) == kChordRows && int(TabChordComposition.size()) == kChordRows
                  && int(TabChordIntervals.size()) == kChordRows && int(TabChordType.size()) == kChordRows
                  && int(TabChordRelativeScale.size()) == kChordRows,
              "every chord table holds kChordRows rows");

// True for a row index the scale tables, or the chord tables, hold; callers pass list
// selections, which may be -1.
constexpr bool IsScaleRow(int row)
{
    return row >= 0 && row < kScaleRows;
}
constexpr bool IsChordRow(int row)
{
    return row >= 0 && row < kChordRows;
}

} // namespace Commun
