/*
 * Copies the scale and chord names into owned strings, keeping each name's index equal to its
 * table row.
 */
#include "theory/ListFillers.h"

#include "theory/Commun.h"

namespace Commun {

namespace {

template <typename Names>
std::vector<std::string> RowsOf(const Names& names)
{
    return {names.begin(), names.end()};
}

} // namespace

ListFill Init_LBGamme()
{
    return {RowsOf(TabScaleName), 0, 1};
}

ListFill Init_LBChords()
{
    return {RowsOf(TabChordName), 0, std::nullopt};
}

} // namespace Commun
