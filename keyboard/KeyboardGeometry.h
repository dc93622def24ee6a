// Geometry of the drawn keyboard as pure functions of the view's size and octave count, so
// that the drawing and the hit test read the very same numbers.
#pragma once

#include <array>
#include <vector>

namespace hv {

// Key order: key 1 is a C (piano, and mallet in piano order) or an F (mallet, F order).
enum class KeyOrder { FromC, FromF };

// Semitone offsets (from 1) of the keys of one octave, left to right.
inline constexpr std::array<int, 7> kNaturalOffsetsFromC{1, 3, 5, 6, 8, 10, 12};
inline constexpr std::array<int, 5> kAccidentalOffsetsFromC{2, 4, 7, 9, 11};
inline constexpr std::array<int, 7> kNaturalOffsetsFromF{1, 3, 5, 7, 8, 10, 12};
inline constexpr std::array<int, 5> kAccidentalOffsetsFromF{2, 4, 6, 9, 11};
// The seam (natural slot boundary) each accidental sits on, left to right.
inline constexpr std::array<int, 5> kAccidentalSeamsFromC{1, 2, 4, 5, 6};
inline constexpr std::array<int, 5> kAccidentalSeamsFromF{1, 2, 3, 5, 6};

const std::array<int, 7>& NaturalOffsets(KeyOrder order);
const std::array<int, 5>& AccidentalOffsets(KeyOrder order);
const std::array<int, 5>& AccidentalSeams(KeyOrder order);

struct KeyboardGeometry {
    int NbWKeys = 0; // natural keys: octaves x 7 + 1
    int KeyWidth = 0;
    int KeyHeight = 0;
    int KeyWidthBlack = 0;
    int KeyHeightBlack = 0;
    int OctaveWidth = 0;
    int OffSetH = 0; // left edge of the first natural key
    int OffSetV = 0; // top of the keys (piano) or of the upper row (mallet)
    int RowTop = 0; // mallet: y of the lower row before OffSetV is added
    // Left edges in drawing order: naturals 7 an octave then the top key; accidentals 5 an octave.
    std::vector<int> TabWhiteKeysPos;
    std::vector<int> TabBlackKeysPos;
};

KeyboardGeometry PianoGeometry(int width, int height, int nbOctaves);
KeyboardGeometry MalletGeometry(int width, int height, int nbOctaves, KeyOrder order);

// Left x of an accidental centred on seam gridPosition (counted over all octaves).
int AccidentalLeft(const KeyboardGeometry& geometry, int gridPosition);

// A hit: the key index (1 to octaves x 12 + 1), and whether it is one of the mallet layout's
// lower bars below the top one (those count from the mallet first-key setting).
struct KeyHit {
    int keyIndex = -1;
    bool malletNatural = false;
};

// The key under (x, y), or keyIndex -1. nbOctaves is the view's current count: a position that
// the last paint did not store counts as no key.
KeyHit PianoKeyAt(const KeyboardGeometry& geometry, int nbOctaves, int x, int y);
KeyHit MalletKeyAt(const KeyboardGeometry& geometry, int nbOctaves, KeyOrder order, int x, int y);

} // namespace hv
