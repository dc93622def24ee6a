// The reference table of key signatures: C major, the seven sharp keys and the seven flat keys
// with their relative minors, the number of accidentals and the accidentals in the order they
// enter the signature. Two separator rows part the three groups.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace hv {

inline constexpr int kKeySignatureColumns = 10; // key, relative, count, up to seven accidentals

struct KeySignatureRow {
    // Column 0 of a separator holds one blank and the other cells nothing.
    bool separator = false;
    std::array<std::string, kKeySignatureColumns> cells;
};

// The 17 rows, in display order (separators at rows 1 and 9).
std::vector<KeySignatureRow> KeySignatureRows();

} // namespace hv
