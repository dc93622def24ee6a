/*
 * Works out the sizes and positions of the keys and finds the key under a point. PianoGeometry and
 * MalletGeometry set the key sizes, then PlaceKeys centres the keyboard and stores the left edges.
 * The hit tests search those stored edges instead of working them out again, so the order in which
 * the edges are stored must match the offset tables.
 */
#include "keyboard/KeyboardGeometry.h"

#include "theory/Numbers.h"

#include <algorithm>

namespace hv {

const std::array<int, 7>& NaturalOffsets(KeyOrder order)
{
    return order == KeyOrder::FromC ? kNaturalOffsetsFromC : kNaturalOffsetsFromF;
}

const std::array<int, 5>& AccidentalOffsets(KeyOrder order)
{
    return order == KeyOrder::FromC ? kAccidentalOffsetsFromC : kAccidentalOffsetsFromF;
}

const std::array<int, 5>& AccidentalSeams(KeyOrder order)
{
    return order == KeyOrder::FromC ? kAccidentalSeamsFromC : kAccidentalSeamsFromF;
}

// Half the accidental's width is taken off so that it straddles the seam; dividing by 2.0 keeps
// the half of an odd width until Int is applied to the whole sum.
int AccidentalLeft(const KeyboardGeometry& geometry, int gridPosition)
{
    return Int(gridPosition * geometry.KeyWidth + geometry.OffSetH - geometry.KeyWidthBlack / 2.0);
}

namespace {

// Widths and positions shared by both layouts once the key sizes are known.
void PlaceKeys(KeyboardGeometry& g, int width, int nbOctaves, KeyOrder order)
{
    g.OctaveWidth = g.KeyWidth * 7;
    // Replaces the provisional margin of 5, sharing what the whole-number key width leaves over
    // between both sides. For two octaves in a width of 764, the 15 keys are 50 wide and OffSetH
    // becomes 7. This must come before the loop, which reads it for each position.
    g.OffSetH = Int((width - g.NbWKeys * g.KeyWidth) / 2.0);
    for (int octave = 1; octave <= nbOctaves; ++octave) {
        for (int j = 0; j < 7; ++j)
            g.TabWhiteKeysPos.push_back(g.KeyWidth * j + g.OffSetH + (octave - 1) * g.OctaveWidth);
        for (const int seam : AccidentalSeams(order))
            g.TabBlackKeysPos.push_back(AccidentalLeft(g, (octave - 1) * 7 + seam));
    }
    g.TabWhiteKeysPos.push_back(g.OffSetH + nbOctaves * g.OctaveWidth);
}

} // namespace

KeyboardGeometry PianoGeometry(int width, int height, int nbOctaves)
{
    // Keeps NbWKeys at 1 or more, so the key width is never divided by zero.
    nbOctaves = std::max(nbOctaves, 0);
    KeyboardGeometry g;
    g.OffSetH = 5;
    g.OffSetV = 5;
    g.NbWKeys = nbOctaves * 7 + 1;
    g.KeyWidth = Int((width - 2 * g.OffSetH) / static_cast<double>(g.NbWKeys));
    g.KeyHeight = height - 2 * g.OffSetV;
    g.KeyWidthBlack = Int(g.KeyWidth / 2.0 + 4);
    g.KeyHeightBlack = Int(g.KeyHeight / 9.0 * 5);
    // The black keys stand on the seams of the piano order whatever order is asked for.
    PlaceKeys(g, width, nbOctaves, KeyOrder::FromC);
    return g;
}

KeyboardGeometry MalletGeometry(int width, int height, int nbOctaves, KeyOrder order)
{
    nbOctaves = std::max(nbOctaves, 0);
    KeyboardGeometry g;
    g.OffSetH = 5;
    g.OffSetV = 5;
    g.NbWKeys = nbOctaves * 7 + 1;
    g.KeyWidth = Int((width - 2 * g.OffSetH) / static_cast<double>(g.NbWKeys));
    // The upper row ends 4 above the middle and the lower one starts OffSetV below it. At height
    // 200 the bars are 91 high: the upper row spans 5 to 96 and the lower row starts at 105.
    g.KeyHeight = Int(height / 2.0 - (g.OffSetV + 4));
    // One less than the natural width, so that neighbouring accidental bars do not touch.
    g.KeyWidthBlack = g.KeyWidth - 1;
    g.KeyHeightBlack = g.KeyHeight;
    g.RowTop = Int(height / 2.0);
    PlaceKeys(g, width, nbOctaves, order);
    return g;
}

namespace {

bool OnKey(int x, int left, int width)
{
    // Both edges count, so an x on the border of two touching keys fits both; KeyAt searches from
    // the left and returns the left one.
    return left <= x && x <= left + width;
}

// Position entry i, or none when the last paint did not store it.
const int* Position(const std::vector<int>& positions, int i)
{
    if (i < 0 || i >= static_cast<int>(positions.size()))
        return nullptr;
    return &positions[static_cast<std::size_t>(i)];
}

// First key of the octaves whose stored left edge p has p <= x <= p + width; its index from the
// offsets of its octave, or -1.
template <std::size_t PerOctave>
int KeyAt(const std::vector<int>& positions, int width, int nbOctaves,
          const std::array<int, PerOctave>& offsets, int x)
{
    const int perOctave = static_cast<int>(PerOctave);
    for (int i = 1; i <= nbOctaves; ++i) {
        for (int k = 1; k <= perOctave; ++k) {
            // Entries are stored octave after octave. For the naturals from C, octave 2 and k = 4
            // read entry 10 and give key 12 + 6 = 18.
            const int* p = Position(positions, (i - 1) * perOctave + (k - 1));
            if (p && OnKey(x, *p, width))
                return (i - 1) * 12 + offsets[static_cast<std::size_t>(k - 1)];
        }
    }
    return -1;
}

int NaturalAt(const KeyboardGeometry& g, int nbOctaves, KeyOrder order, int x)
{
    return KeyAt(g.TabWhiteKeysPos, g.KeyWidth, nbOctaves, NaturalOffsets(order), x);
}

int AccidentalAt(const KeyboardGeometry& g, int nbOctaves, KeyOrder order, int x)
{
    return KeyAt(g.TabBlackKeysPos, g.KeyWidthBlack, nbOctaves, AccidentalOffsets(order), x);
}

bool OnTopKey(const KeyboardGeometry& g, int x)
{
    // The top key is the last natural stored, beyond the full octaves that KeyAt searches.
    const int* p = Position(g.TabWhiteKeysPos, g.NbWKeys - 1);
    return p && OnKey(x, *p, g.KeyWidth);
}

bool InsideSpan(const KeyboardGeometry& g, int x)
{
    return g.OffSetH < x && x < g.OffSetH + g.NbWKeys * g.KeyWidth;
}

} // namespace

KeyHit PianoKeyAt(const KeyboardGeometry& g, int nbOctaves, int x, int y)
{
    if (!InsideSpan(g, x) || !(g.OffSetV < y && y < g.OffSetV + g.KeyHeight))
        return {};
    // Black keys lie over the white ones, so they are tried first at this depth. A miss goes on to
    // the white keys, whose upper parts show between them.
    if (y < g.OffSetV + g.KeyHeightBlack) {
        const int n = AccidentalAt(g, nbOctaves, KeyOrder::FromC, x);
        if (n > 0)
            return {n, false};
    }
    const int n = NaturalAt(g, nbOctaves, KeyOrder::FromC, x);
    if (n > 0)
        return {n, false};
    if (OnTopKey(g, x))
        return {nbOctaves * 12 + 1, false};
    return {};
}

KeyHit MalletKeyAt(const KeyboardGeometry& g, int nbOctaves, KeyOrder order, int x, int y)
{
    if (!InsideSpan(g, x))
        return {};
    // Only this line divides the rows: a y in the gap between them counts as the lower row, and y
    // is not checked against the view's top or bottom.
    if (y > g.OffSetV + g.KeyHeight) {
        const int n = NaturalAt(g, nbOctaves, order, x);
        if (n > 0)
            return {n, true};
        if (OnTopKey(g, x))
            return {nbOctaves * 12 + 1, false};
        return {};
    }
    // The upper row has no natural behind it, so a point between two accidentals is no key.
    const int n = AccidentalAt(g, nbOctaves, order, x);
    return n > 0 ? KeyHit{n, false} : KeyHit{};
}

} // namespace hv
