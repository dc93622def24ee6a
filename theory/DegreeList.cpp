/*
 * Splits comma-separated text into trimmed pieces and turns those that are plain numbers into
 * integers. The pieces are views into the caller's text, so they must not outlive it.
 */
#include "theory/DegreeList.h"

#include <charconv>

namespace hv {

namespace {

std::string_view Trimmed(std::string_view piece)
{
    constexpr std::string_view blanks = " \t";
    const auto first = piece.find_first_not_of(blanks);
    if (first == std::string_view::npos)
        return {};
    const auto last = piece.find_last_not_of(blanks);
    return piece.substr(first, last - first + 1);
}

} // namespace

std::vector<std::string_view> SplitList(std::string_view text)
{
    std::vector<std::string_view> pieces;
    if (text.empty())
        return pieces;
    std::size_t start = 0;
    while (true) {
        const auto comma = text.find(',', start);
        // At the last piece comma is npos, and substr cuts the huge length down to the rest.
        pieces.push_back(Trimmed(text.substr(start, comma - start)));
        if (comma == std::string_view::npos)
            break;
        start = comma + 1;
    }
    return pieces;
}

std::vector<int> ParseNumberList(std::string_view text)
{
    std::vector<int> values;
    for (const auto piece : SplitList(text)) {
        int value = 0;
        const auto* end = piece.data() + piece.size();
        const auto [ptr, ec] = std::from_chars(piece.data(), end, value);
        // Comparing ptr with end rejects "12x", where parsing stops early; ec catches values too
        // large for int.
        if (!piece.empty() && ec == std::errc() && ptr == end && value >= 0)
            values.push_back(value);
    }
    return values;
}

} // namespace hv
