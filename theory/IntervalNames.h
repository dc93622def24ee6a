// The names of the twelve intervals above a root, by semitone count: what markers show in
// interval mode and what the circle of fifths shows in that mode.
#pragma once

#include <array>
#include <string_view>

namespace hv {

inline constexpr std::array<std::string_view, 12> kIntervalNames{
    "T", "m2", "2", "m3", "3", "4", "A4", "5", "A5", "6", "m7", "7",
};

} // namespace hv
