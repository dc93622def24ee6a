// The project's one rule for turning reals into integers, and a true modulo.
// Every geometry, colour, text-placement and scaling figure goes through Int(), so that
// drawing and hit testing always agree on the same pixel.
#pragma once

#include <cmath>
#include <cstddef>

namespace hv {

// Truncates toward zero (Int(-2.7) == -2), the rounding every drawing formula assumes.
constexpr int Int(double value)
{
    return static_cast<int>(value);
}

// Non-negative remainder: Mod(-1, 12) == 11. Use wherever the result indexes a table.
constexpr int Mod(int value, int divisor)
{
    const int r = value % divisor;
    return r < 0 ? r + divisor : r;
}

// Index into a table of twelve (degrees, note names, colours) from any semitone count.
constexpr int Mod12(int value)
{
    return Mod(value, 12);
}

} // namespace hv
