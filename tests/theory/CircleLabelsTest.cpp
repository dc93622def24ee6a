// The circle-of-fifths ring texts: the three rings for keys in both spellings and every marker
// mode, and the key-signature table against the spelling table it serves.
#include "theory/CircleLabels.h"

#include "NoteNameHelpers.h"

#include "theory/TonalityManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <type_traits>

namespace {

using Names = std::array<std::string, 12>;

// The names a window publishes for key with the chosen spelling.
Names KeyNames(int key, bool flats)
{
    TonalityManager manager;
    manager.Tonality_Init();
    if (flats)
        manager.Tonalite_Bemol();
    manager.ManageTonality(key);
    return manager.x_TabStringToShow();
}

// One ring as "a, b, c" ("-" where the label keeps its text).
template <typename Ring>
std::string Joined(const Ring& ring)
{
    std::ostringstream out;
    for (std::size_t i = 0; i < ring.size(); ++i) {
        if (i > 0)
            out << ", ";
        if constexpr (std::is_same_v<typename Ring::value_type, std::string>)
            out << ring[i];
        else
            out << (ring[i] ? *ring[i] : std::string("-"));
    }
    return out.str();
}

const char* const kSignaturesFromC = "0, 1#, 2#, 3#, 4#, 5#, 6# 6b, 7# 5b, 4b, 3b, 2b, 1b";

// The signature ring with key at 12 o'clock: the ring from C turned to start at key's place.
std::string SignaturesFrom(int key)
{
    static const std::array<std::string, 12> fromC = [] {
        std::array<std::string, 12> ring;
        std::istringstream in(kSignaturesFromC);
        for (std::string& text : ring) {
            std::getline(in, text, ',');
            text.erase(0, text.find_first_not_of(' '));
        }
        return ring;
    }();
    std::array<std::string, 12> turned;
    // Key sits 7 × key fifths clockwise from C.
    for (std::size_t k = 0; k < turned.size(); ++k)
        turned[k] = fromC[(k + 7 * static_cast<std::size_t>(key)) % 12];
    return Joined(turned);
}

// Every position's key is spelled by its own signature, the relative minor in its major's
// spelling; the window's sharp or flat choice decides only the keys of six sharps or flats and
// of seven sharps or five flats; 12 o'clock keeps the key's own name.
TEST(CircleLabels, NoteNamesForEveryKeyInBothSpellings)
{
    struct Case {
        int key;
        bool flats;
        const char* outer;
        const char* middle;
    };
    const Case cases[] = {
        {0, false, "C, G, D, A, E, B, F♯, C♯, A♭, E♭, B♭, F",
         "Am, Em, Bm, F♯m, C♯m, G♯m, D♯m, A♯m, Fm, Cm, Gm, Dm"},
        {0, true, "C, G, D, A, E, B, G♭, D♭, A♭, E♭, B♭, F",
         "Am, Em, Bm, F♯m, C♯m, G♯m, E♭m, B♭m, Fm, Cm, Gm, Dm"},
        {1, false, "C♯, A♭, E♭, B♭, F, C, G, D, A, E, B, F♯",
         "A♯m, Fm, Cm, Gm, Dm, Am, Em, Bm, F♯m, C♯m, G♯m, D♯m"},
        {1, true, "D♭, A♭, E♭, B♭, F, C, G, D, A, E, B, G♭",
         "B♭m, Fm, Cm, Gm, Dm, Am, Em, Bm, F♯m, C♯m, G♯m, E♭m"},
        {2, false, "D, A, E, B, F♯, C♯, A♭, E♭, B♭, F, C, G",
         "Bm, F♯m, C♯m, G♯m, D♯m, A♯m, Fm, Cm, Gm, Dm, Am, Em"},
        {2, true, "D, A, E, B, G♭, D♭, A♭, E♭, B♭, F, C, G",
         "Bm, F♯m, C♯m, G♯m, E♭m, B♭m, Fm, Cm, Gm, Dm, Am, Em"},
        {3, false, "D♯, B♭, F, C, G, D, A, E, B, F♯, C♯, A♭",
         "B♯m, Gm, Dm, Am, Em, Bm, F♯m, C♯m, G♯m, D♯m, A♯m, Fm"},
        {3, true, "E♭, B♭, F, C, G, D, A, E, B, G♭, D♭, A♭",
         "Cm, Gm, Dm, Am, Em, Bm, F♯m, C♯m, G♯m, E♭m, B♭m, Fm"},
        {4, false, "E, B, F♯, C♯, A♭, E♭, B♭, F, C, G, D, A",
         "C♯m, G♯m, D♯m, A♯m, Fm, Cm, Gm, Dm, Am, Em, Bm, F♯m"},
        {4, true, "E, B, G♭, D♭, A♭, E♭, B♭, F, C, G, D, A",
         "C♯m, G♯m, E♭m, B♭m, Fm, Cm, Gm, Dm, Am, Em, Bm, F♯m"},
        {5, false, "F, C, G, D, A, E, B, F♯, C♯, A♭, E♭, B♭",
         "Dm, Am, Em, Bm, F♯m, C♯m, G♯m, D♯m, A♯m, Fm, Cm, Gm"},
        {5, true, "F, C, G, D, A, E, B, G♭, D♭, A♭, E♭, B♭",
         "Dm, Am, Em, Bm, F♯m, C♯m, G♯m, E♭m, B♭m, Fm, Cm, Gm"},
        {6, false, "F♯, C♯, A♭, E♭, B♭, F, C, G, D, A, E, B",
         "D♯m, A♯m, Fm, Cm, Gm, Dm, Am, Em, Bm, F♯m, C♯m, G♯m"},
        {6, true, "G♭, D♭, A♭, E♭, B♭, F, C, G, D, A, E, B",
         "E♭m, B♭m, Fm, Cm, Gm, Dm, Am, Em, Bm, F♯m, C♯m, G♯m"},
        {7, false, "G, D, A, E, B, F♯, C♯, A♭, E♭, B♭, F, C",
         "Em, Bm, F♯m, C♯m, G♯m, D♯m, A♯m, Fm, Cm, Gm, Dm, Am"},
        {7, true, "G, D, A, E, B, G♭, D♭, A♭, E♭, B♭, F, C",
         "Em, Bm, F♯m, C♯m, G♯m, E♭m, B♭m, Fm, Cm, Gm, Dm, Am"},
        {8, false, "G♯, E♭, B♭, F, C, G, D, A, E, B, F♯, C♯",
         "E♯m, Cm, Gm, Dm, Am, Em, Bm, F♯m, C♯m, G♯m, D♯m, A♯m"},
        {8, true, "A♭, E♭, B♭, F, C, G, D, A, E, B, G♭, D♭",
         "Fm, Cm, Gm, Dm, Am, Em, Bm, F♯m, C♯m, G♯m, E♭m, B♭m"},
        {9, false, "A, E, B, F♯, C♯, A♭, E♭, B♭, F, C, G, D",
         "F♯m, C♯m, G♯m, D♯m, A♯m, Fm, Cm, Gm, Dm, Am, Em, Bm"},
        {9, true, "A, E, B, G♭, D♭, A♭, E♭, B♭, F, C, G, D",
         "F♯m, C♯m, G♯m, E♭m, B♭m, Fm, Cm, Gm, Dm, Am, Em, Bm"},
        {10, false, "A♯, F, C, G, D, A, E, B, F♯, C♯, A♭, E♭",
         "F♯♯m, Dm, Am, Em, Bm, F♯m, C♯m, G♯m, D♯m, A♯m, Fm, Cm"},
        {10, true, "B♭, F, C, G, D, A, E, B, G♭, D♭, A♭, E♭",
         "Gm, Dm, Am, Em, Bm, F♯m, C♯m, G♯m, E♭m, B♭m, Fm, Cm"},
        {11, false, "B, F♯, C♯, A♭, E♭, B♭, F, C, G, D, A, E",
         "G♯m, D♯m, A♯m, Fm, Cm, Gm, Dm, Am, Em, Bm, F♯m, C♯m"},
        {11, true, "B, G♭, D♭, A♭, E♭, B♭, F, C, G, D, A, E",
         "G♯m, E♭m, B♭m, Fm, Cm, Gm, Dm, Am, Em, Bm, F♯m, C♯m"},
    };
    for (const Case& c : cases) {
        const hv::CircleRingTexts rings
            = hv::CircleLabels(KeyNames(c.key, c.flats), c.flats, hv::kNoteNameMode);
        const std::string name = std::to_string(c.key) + (c.flats ? " flats" : " sharps");
        EXPECT_EQ(Joined(rings.outer), c.outer) << name;
        EXPECT_EQ(Joined(rings.middle), c.middle) << name;
        EXPECT_EQ(Joined(rings.inner), SignaturesFrom(c.key)) << name;
    }
}

TEST(CircleLabels, IntervalAndOrderModesLeaveTheMiddleRingEmpty)
{
    struct Case {
        const char* name;
        int key;
        bool flats;
        int mode;
        const char* outer;
    };
    const char* const empty = ", , , , , , , , , , , ";
    // Interval names at each position's own note, seven semitones a step.
    const char* const intervals = "T, 5, 2, 6, 3, 7, A4, m2, A5, m3, m7, 4";
    const Case cases[] = {
        {"C, interval names", 0, false, hv::kIntervalNameMode, intervals},
        {"D flat, interval names", 1, true, hv::kIntervalNameMode, intervals},
        {"G, order numbers", 7, false, hv::kOrderNumberMode, "1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12"},
        {"G, an unknown mode keeps the outer ring", 7, false, 0, "-, -, -, -, -, -, -, -, -, -, -, -"},
    };
    for (const Case& c : cases) {
        const hv::CircleRingTexts rings = hv::CircleLabels(KeyNames(c.key, c.flats), c.flats, c.mode);
        EXPECT_EQ(Joined(rings.outer), c.outer) << c.name;
        EXPECT_EQ(Joined(rings.middle), empty) << c.name;
        EXPECT_EQ(Joined(rings.inner), SignaturesFrom(c.key)) << c.name;
    }
}

TEST(CircleLabels, NamesOutsideTheSignatureTableKeepTheInnerRing)
{
    // A window that has not published its names yet.
    const hv::CircleRingTexts rings = hv::CircleLabels(Names{}, false, hv::kNoteNameMode);
    EXPECT_EQ(Joined(rings.inner), "-, -, -, -, -, -, -, -, -, -, -, -");
    EXPECT_EQ(Joined(rings.outer), "-, -, -, -, -, -, -, -, -, -, -, -");
    for (const char* text : {"", "H", "c", "C♯♯♯", "Cm"})
        EXPECT_FALSE(hv::KeySignatureOfName(text).has_value()) << text;
}

// Every name the spelling table can produce has the signature of its pitch class.
TEST(CircleLabels, EverySpelledNameHasTheSignatureOfItsPitchClass)
{
    const std::map<std::string_view, int> pitchOfSignature{
        {"0", 0},     {"1#", 7},    {"2#", 2}, {"3#", 9}, {"4#", 4},  {"5#", 11},
        {"6# 6b", 6}, {"7# 5b", 1}, {"4b", 8}, {"3b", 3}, {"2b", 10}, {"1b", 5},
    };
    int names = 0;
    for (std::string_view row : hv::kTonalityTable) {
        while (!row.empty()) {
            const std::string_view name = row.substr(0, row.find(','));
            row.remove_prefix(std::min(row.size(), name.size() + 1));
            const auto signature = hv::KeySignatureOfName(name);
            ASSERT_TRUE(signature.has_value()) << name;
            const auto parsed = hvtest::ParseName(name);
            ASSERT_TRUE(parsed.has_value()) << name;
            EXPECT_EQ(pitchOfSignature.at(*signature), parsed->pitchClass) << name;
            ++names;
        }
    }
    EXPECT_EQ(names, 17 * 12);
    // The plain-character spellings name the same keys.
    EXPECT_EQ(hv::KeySignatureOfName("F#"), hv::KeySignatureOfName("F♯"));
    EXPECT_EQ(hv::KeySignatureOfName("C##"), hv::KeySignatureOfName("C♯♯"));
}

} // namespace
