/*
 * Builds the key signature table from fixed lists of keys and accidentals. A key's place in its
 * list determines its accidental count, and that count determines how many entries of the
 * accidental order are copied into the row. The order of these lists is therefore data: moving an
 * entry would give a key the wrong signature.
 */
#include "theory/KeySignatures.h"

#include "theory/NoteSpelling.h"

#include <string_view>

namespace hv {

namespace {

struct KeyPair {
    std::string_view major;
    std::string_view minor;
};

// Keys in the order their signature grows by one accidental.
constexpr std::array<KeyPair, 7> kSharpKeys{{
    {"G", "E"},
    {"D", "B"},
    {"A", "F♯"},
    {"E", "C♯"},
    {"B", "G♯"},
    {"F♯", "D♯"},
    {"C♯", "A♯"},
}};
constexpr std::array<KeyPair, 7> kFlatKeys{{
    {"F", "D"},
    {"B♭", "G"},
    {"E♭", "C"},
    {"A♭", "F"},
    {"D♭", "B♭"},
    {"G♭", "E♭"},
    {"C♭", "A♭"},
}};
constexpr std::array<std::string_view, 7> kSharpOrder{"F", "C", "G", "D", "A", "E", "B"};
// The exact reverse of the sharp order.
constexpr std::array<std::string_view, 7> kFlatOrder{"B", "E", "A", "D", "G", "C", "F"};

// Joined with append rather than operator+: GCC 12 at -O3 warns falsely (-Wrestrict) about the
// operator's inlined copy.
std::string Join(std::string_view a, std::string_view b)
{
    std::string joined;
    joined.reserve(a.size() + b.size());
    joined.append(a);
    joined.append(b);
    return joined;
}

KeySignatureRow KeyRow(KeyPair key, int count, std::string_view sign,
                       const std::array<std::string_view, 7>& order)
{
    KeySignatureRow row;
    row.cells[0] = Join(key.major, " Major");
    row.cells[1] = Join(key.minor, " Minor");
    // C major shows a bare "0", with no sign.
    row.cells[2] = Join(std::to_string(count), count > 0 ? sign : "");
    // Accidentals start at column 3, so a count of 7 fills the last column, 9; a larger count
    // would run past the array. Cells beyond the count stay empty.
    for (int i = 0; i < count; ++i)
        row.cells[static_cast<std::size_t>(3 + i)] = Join(order[static_cast<std::size_t>(i)], sign);
    return row;
}

KeySignatureRow Separator()
{
    KeySignatureRow row;
    row.separator = true;
    row.cells[0] = std::string(1, ' ');
    return row;
}

void AppendGroup(std::vector<KeySignatureRow>& rows, const std::array<KeyPair, 7>& keys,
                 std::string_view sign, const std::array<std::string_view, 7>& order)
{
    // k is both the accidental count and the key's place plus one: D is at index 1, so its row
    // gets 2 sharps, F and C.
    for (int k = 1; k <= 7; ++k)
        rows.push_back(KeyRow(keys[static_cast<std::size_t>(k - 1)], k, sign, order));
}

} // namespace

std::vector<KeySignatureRow> KeySignatureRows()
{
    std::vector<KeySignatureRow> rows;
    // With a count of 0 the order passed here is never read.
    rows.push_back(KeyRow({"C", "A"}, 0, "", kSharpOrder));
    rows.push_back(Separator());
    AppendGroup(rows, kSharpKeys, kSharpSign, kSharpOrder);
    rows.push_back(Separator());
    AppendGroup(rows, kFlatKeys, kFlatSign, kFlatOrder);
    return rows;
}

} // namespace hv
