#include "theory/ChordScaleSearch.h"

#include "theory/Commun.h"
#include "theory/DegreeList.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace Commun {

namespace {

using Column = std::array<std::string_view, kTableRows>;

bool HoldsAll(std::string_view composition, const std::vector<std::string>& notes)
{
    const auto pieces = hv::SplitList(composition);
    return std::all_of(notes.begin(), notes.end(), [&](const std::string& note) {
        return std::find(pieces.begin(), pieces.end(), note) != pieces.end();
    });
}

std::vector<std::string> NamesHolding(const Column& names, const Column& compositions,
                                      const std::vector<std::string>& notes)
{
    std::vector<std::string> found;
    for (int row = 0; row < kTableRows; ++row) {
        if (HoldsAll(compositions[row], notes))
            found.emplace_back(names[row]);
    }
    return found;
}

} // namespace

std::vector<std::string> Chord_from_Notes(const std::vector<std::string>& notes)
{
    return NamesHolding(TabChordName, TabChordComposition, notes);
}

std::vector<std::string> Scale_from_Notes(const std::vector<std::string>& notes)
{
    return NamesHolding(TabScaleName, TabScaleComposition, notes);
}

} // namespace Commun
