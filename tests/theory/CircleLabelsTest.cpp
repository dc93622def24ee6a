// The circle-of-fifths ring texts: the three rings for keys in both spellings and every marker
// mode, and the key-signature table against the spelling table it serves.
#include "NoteNameHelpers.h"
#include "theory/CircleLabels.h"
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

TEST(CircleLabels, RingsForKeysSpellingsAndModes)
{
    struct Case {
        const char* name;
        int key;
        bool flats;
        int mode;
        const char* outer;
        const char* middle;
        const char* inner;
    };
    const char* const fromC = "0, 1#, 2#, 3#, 4#, 5#, 6# 6b, 7# 5b, 4b, 3b, 2b, 1b";
    const char* const fromG = "1#, 2#, 3#, 4#, 5#, 6# 6b, 7# 5b, 4b, 3b, 2b, 1b, 0";
    const char* const empty = ", , , , , , , , , , , ";
    // Interval names at each position's own note, seven semitones a step.
    const char* const intervals = "T, 5, 2, 6, 3, 7, A4, m2, A5, m3, m7, 4";
    const Case cases[] = {
        {"C, note names", 0, false, 1, "C, G, D, A, E, B, F♯, D♭, A♭, E♭, B♭, F",
         "Am, Em, Bm, F♯m, D♭m, A♭m, E♭m, B♭m, Fm, Cm, Gm, Dm", fromC},
        {"G, note names", 7, false, 1, "G, D, A, E, B, F♯, C♯, A♭, E♭, B♭, F, C",
         "Em, Bm, F♯m, C♯m, A♭m, E♭m, B♭m, Fm, Cm, Gm, Dm, Am", fromG},
        {"D flat, flat spelling", 1, true, 1, "D♭, A♭, E♭, B♭, F, C, G, E♭♭, B♭♭, F♭, C♭, G♭",
         "B♭m, Fm, Cm, Gm, E♭♭m, B♭♭m, F♭m, C♭m, G♭m, D♭m, A♭m, E♭m",
         "7# 5b, 4b, 3b, 2b, 1b, 0, 1#, 2#, 3#, 4#, 5#, 6# 6b"},
        {"C sharp, sharp spelling", 1, false, 1, "C♯, G♯, D♯, A♯, E♯, B♯, F♯♯, D, A, E, B, F♯",
         "A♯m, E♯m, B♯m, F♯♯m, Dm, Am, Em, Bm, F♯m, C♯m, G♯m, D♯m",
         "7# 5b, 4b, 3b, 2b, 1b, 0, 1#, 2#, 3#, 4#, 5#, 6# 6b"},
        {"C, interval names", 0, false, 2, intervals, empty, fromC},
        {"G, interval names", 7, false, 2, intervals, empty, fromG},
        {"G, order numbers", 7, false, 3, "1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12", empty, fromG},
        {"G, an unknown mode keeps the outer ring", 7, false, 0, "-, -, -, -, -, -, -, -, -, -, -, -", empty,
         fromG},
    };
    for (const Case& c : cases) {
        const hv::CircleRingTexts rings = hv::CircleLabels(KeyNames(c.key, c.flats), c.mode);
        EXPECT_EQ(Joined(rings.outer), c.outer) << c.name;
        EXPECT_EQ(Joined(rings.middle), c.middle) << c.name;
        EXPECT_EQ(Joined(rings.inner), c.inner) << c.name;
    }
}

TEST(CircleLabels, NamesOutsideTheSignatureTableKeepTheInnerRing)
{
    // A window that has not published its names yet.
    const hv::CircleRingTexts rings = hv::CircleLabels(Names{}, 1);
    EXPECT_EQ(Joined(rings.inner), "-, -, -, -, -, -, -, -, -, -, -, -");
    for (const char* text : {"", "H", "c", "C♯♯♯", "Cm"})
        EXPECT_FALSE(hv::KeySignatureOfName(text).has_value()) << text;
}

// Every name the spelling table can produce has the signature of its pitch class.
TEST(CircleLabels, EverySpelledNameHasTheSignatureOfItsPitchClass)
{
    const std::map<std::string_view, int> pitchOfSignature {
        {"0", 0}, {"1#", 7}, {"2#", 2}, {"3#", 9}, {"4#", 4}, {"5#", 11},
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
