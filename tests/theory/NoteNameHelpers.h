// Reads a spelled note name ("F♯♯", "B♭") back into its letter and pitch class, so that tests
// can check spellings by rule instead of by a second copy of the tables.
#pragma once

#include "theory/NoteSpelling.h"
#include "theory/Numbers.h"

#include <iterator>
#include <optional>
#include <string_view>

namespace hvtest {

struct ParsedName {
    char letter;
    int pitchClass;
};

inline constexpr std::string_view kLetters = "CDEFGAB";

// The pitch class of a natural note letter; -1 for any other character.
inline int NaturalPitchClass(char letter)
{
    constexpr int natural[] = {0, 2, 4, 5, 7, 9, 11};
    const auto index = kLetters.find(letter);
    return index < std::size(natural) ? natural[index] : -1;
}

// Nothing when the text is not a letter followed only by sharp or flat signs.
inline std::optional<ParsedName> ParseName(std::string_view name)
{
    if (name.empty() || kLetters.find(name[0]) == std::string_view::npos)
        return std::nullopt;
    int pitch = NaturalPitchClass(name[0]);
    std::string_view rest = name.substr(1);
    while (!rest.empty()) {
        if (rest.starts_with(hv::kSharpSign))
            ++pitch;
        else if (rest.starts_with(hv::kFlatSign))
            --pitch;
        else
            return std::nullopt;
        rest.remove_prefix(hv::kSharpSign.size());
    }
    return ParsedName{name[0], hv::Mod12(pitch)};
}

} // namespace hvtest
