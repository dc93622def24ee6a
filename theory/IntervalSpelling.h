// Intervals above a tonic as the tables write them ("P5", "m3", "d5", "A9") and the names they
// give a scale's or chord's notes: the letter counts the interval's number up from the tonic's
// letter and the signs make up its semitones, so that a diminished fifth is a fifth (C-G♭) and
// never a fourth (C-F♯). Double and triple alterations write the sign two or three times.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace hv {

struct Interval {
    int number = 0; // 1 unison, 2 second ... 9 ninth
    int semitones = 0; // above the tonic
};

// The interval number, reduced to one octave (1 to 7), that a row gives each pitch class
// above its tonic; 0 where the row gives none.
using DegreeNumbers = std::array<int, 12>;

// A quality (P perfect, M major, m minor, A augmented, d diminished; A and d may repeat) and a
// number; nothing for any other text or a quality the number cannot have ("M5", "P3").
std::optional<Interval> ParseInterval(std::string_view text);

// A row's comma-separated intervals by pitch class; pieces that are no interval give nothing.
DegreeNumbers DegreeNumbersOf(std::string_view intervals);

// The note number letters (any octave) and semitones above the tonic named tonicName ("C♯",
// "B♭"); empty when tonicName is not a letter followed by signs.
std::string SpellDegree(std::string_view tonicName, int semitones, int number);

// The interval reduced to one octave as markers show it: "T" for the tonic, else the quality
// (none for major and perfect, m, A, d) and the number: "m2", "3", "A4", "d5", "m6", "d7".
std::string IntervalMarker(int semitones, int number);

} // namespace hv
