// Reading the comma-separated lists the tables store: degree lists ("1,5,8", position 1 is the
// root) and relative-scale lists ("10,8,3", offsets 0 to 11). Blanks around a piece mean nothing.
#pragma once

#include "theory/Numbers.h"

#include <string_view>
#include <vector>

namespace hv {

// The pieces between the commas, blanks around each removed, in stored order.
// An empty text has no pieces.
std::vector<std::string_view> SplitList(std::string_view text);

// The numeric value of each piece, in stored order; a piece that is not a whole
// non-negative decimal number is left out rather than guessed at.
std::vector<int> ParseNumberList(std::string_view text);

// The pitch class (0 = C … 11 = B) that degree piece n sounds in the key whose root is key.
constexpr int PieceToPitchClass(int key, int piece)
{
    return Mod12(key + piece - 1);
}

} // namespace hv
