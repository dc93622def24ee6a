/*
 * Keeps twelve note names and replaces them as a set, from the key list on a spelling switch or
 * from a row of the spelling table on a key change. A switch leaves names counted from C, so
 * ManageTonality must follow it.
 */
#include "theory/TonalityManager.h"

#include "theory/DegreeList.h"
#include "theory/NoteSpelling.h"
#include "theory/Numbers.h"

#include <algorithm>

namespace {

std::vector<std::string> Pieces(std::string_view row)
{
    const auto pieces = hv::SplitList(row);
    return {pieces.begin(), pieces.end()};
}

} // namespace

TonalityManager::TonalityManager() : table_(1) { }

void TonalityManager::Tonality_Init()
{
    table_.assign(hv::kTonalityTable.begin(), hv::kTonalityTable.end());
}

std::vector<std::string> TonalityManager::Tonalite_Bemol()
{
    return SetKeyListSpelling(kFlats);
}

std::vector<std::string> TonalityManager::Tonalite_Diese()
{
    return SetKeyListSpelling(kSharps);
}

std::vector<std::string> TonalityManager::SetKeyListSpelling(int alteration)
{
    auto keyNames = Pieces(alteration == kFlats ? hv::kKeyNamesFlats : hv::kKeyNamesSharps);
    std::copy_n(keyNames.begin(), names_.size(), names_.begin());
    alteration_ = alteration;
    return keyNames;
}

bool TonalityManager::ManageTonality(int key)
{
    if (key < 0 || key > 11)
        return false;
    // In flats mode key 3 reads row 15 (E♭ first) and key 2 stays on row 2; in sharps mode key 3
    // reads row 3 (D♯ first).
    const std::size_t row
        = static_cast<std::size_t>(alteration_ == kFlats && hv::IsBlackKey(key) ? key + 12 : key);
    if (row >= table_.size())
        return false; // spelling table not filled yet
    const auto names = Pieces(table_[row]);
    // Before Tonality_Init, key 0 passes the size check, as the table has one empty row, and is
    // stopped here with the old names intact.
    if (names.size() != names_.size())
        return false;
    std::copy(names.begin(), names.end(), names_.begin());
    return true;
}

const std::string& TonalityManager::NoteName(int semitonesAboveRoot) const
{
    return names_[static_cast<std::size_t>(hv::Mod12(semitonesAboveRoot))];
}
