// What the scale list and the chord list of a main window show: the table names in table
// order, row i being table row i, with row 0 selected. List widgets fill themselves from it.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace Commun {

struct ListFill {
    std::vector<std::string> rows;
    int selectedRow = 0;
    // Set only when the list's column count is to change; otherwise leave the list's own.
    std::optional<int> columnCount;
};

// The scale list: one column, the 23 scale names.
ListFill Init_LBGamme();

// The chord list: the 23 chord names; the column count stays as it is.
ListFill Init_LBChords();

} // namespace Commun
