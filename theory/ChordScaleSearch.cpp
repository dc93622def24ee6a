/*
 * Finds the table rows whose degree lists contain the given degrees. Each row's composition
 * becomes a set of twelve pitch-class flags, and each requested degree is looked up in it, so
 * octaves and repeats make no difference. Both public functions run the same row scan, which pairs
 * names and compositions by index and keeps table order.
 */
#include "theory/ChordScaleSearch.h"

#include "theory/Commun.h"
#include "theory/DegreeList.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace Commun {

namespace {

// The pitch classes above the root (0 to 11) that a degree list sounds, whatever their octave.
std::array<bool, 12> PitchClasses(std::string_view degrees)
{
    std::array<bool, 12> held{};
    for (const int degree : hv::ParseNumberList(degrees))
        held[static_cast<std::size_t>(hv::PieceToPitchClass(0, degree))] = true;
    return held;
}

bool HoldsAll(std::string_view composition, const std::vector<std::string>& notes)
{
    // Degree 15 of the chord 9 gives (15 - 1) mod 12 = 2, the flag that degree 3 also sets.
    const std::array<bool, 12> held = PitchClasses(composition);
    return std::all_of(notes.begin(), notes.end(), [&](const std::string& note) {
        const std::vector<int> degree = hv::ParseNumberList(note);
        // The size test comes first: front() needs an element, and text such as "1,5" is not one
        // degree.
        return degree.size() == 1 && held[static_cast<std::size_t>(hv::PieceToPitchClass(0, degree.front()))];
    });
}

template <std::size_t Rows>
std::vector<std::string> NamesHolding(const std::array<std::string_view, Rows>& names,
                                      const std::array<std::string_view, Rows>& compositions,
                                      const std::vector<std::string>& notes)
{
    std::vector<std::string> found;
    for (std::size_t row = 0; row < Rows; ++row) {
        if (HoldsAll(compositions[row], notes))
            found.emplace_back(names[row]);
    }
    return found;
}

} // namespace

std::vector<std::string> Chord_from_Notes(const std::vector<std::string>& notes)
{
    // Several rows may match: 1, 6 and 8 give "4", "m4" and "m11".
    return NamesHolding(TabChordName, TabChordComposition, notes);
}

std::vector<std::string> Scale_from_Notes(const std::vector<std::string>& notes)
{
    return NamesHolding(TabScaleName, TabScaleComposition, notes);
}

} // namespace Commun
