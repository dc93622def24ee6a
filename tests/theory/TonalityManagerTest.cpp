// Spelling of the twelve notes of every key, and one manager per window.
#include "theory/TonalityManager.h"

#include "NoteNameHelpers.h"

#include "theory/DegreeList.h"
#include "theory/NoteSpelling.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Names = std::vector<std::string>;

namespace {

// SplitList returns views into the row; they are copied into strings so that they compare directly
// with the published names.
Names Split(std::string_view row)
{
    const auto pieces = hv::SplitList(row);
    return {pieces.begin(), pieces.end()};
}

// Returns a copy, so a list taken before a call can be compared with the one after it.
Names Published(const TonalityManager& m)
{
    return {m.x_TabStringToShow().begin(), m.x_TabStringToShow().end()};
}

// The order matters: Tonality_Init fills the spelling table, without which ManageTonality refuses
// every key, and Tonalite_Diese then chooses sharps.
TonalityManager OpenedManager()
{
    TonalityManager m;
    m.Tonality_Init();
    m.Tonalite_Diese();
    return m;
}

// Letter steps from the root's letter for each semitone above it.
constexpr int kLetterSteps[12] = {0, 1, 1, 2, 2, 3, 3, 4, 5, 5, 6, 6};

// Checks twelve names by rule: each must sound root + i and stand on the letter that kLetterSteps
// gives. For root D (2) and i = 6, the letter index is 1 + 3 = 4, a G, and the pitch class is 8,
// so only G♯ passes.
void ExpectSpelledFrom(const Names& names, int root)
{
    ASSERT_EQ(names.size(), 12u);
    const auto first = hvtest::ParseName(names[0]);
    ASSERT_TRUE(first);
    // ParseName accepts only letters found in kLetters, so this index is valid.
    const auto rootLetter = hvtest::kLetters.find(first->letter);
    for (int i = 0; i < 12; ++i) {
        SCOPED_TRACE("element " + std::to_string(i) + " \"" + names[i] + "\"");
        const auto parsed = hvtest::ParseName(names[i]);
        ASSERT_TRUE(parsed);
        EXPECT_EQ(parsed->pitchClass, hv::Mod12(root + i));
        EXPECT_EQ(parsed->letter, hvtest::kLetters[(rootLetter + kLetterSteps[i]) % 7]);
        // Lengths are in bytes: a sign takes three in UTF-8, so the limit is 7, which "F♯♯" just
        // meets.
        EXPECT_LE(names[i].size(), 1 + 2 * hv::kSharpSign.size()) << "at most a double accidental";
    }
}

} // namespace

TEST(NoteSpelling, SignsAreTheMusicalCharacters)
{
    // The escapes fix the exact UTF-8 bytes, whichever way the signs are typed elsewhere.
    EXPECT_EQ(hv::kSharpSign, "\xE2\x99\xAF"); // U+266F
    EXPECT_EQ(hv::kFlatSign, "\xE2\x99\xAD"); // U+266D
    EXPECT_EQ(Split(hv::kKeyNamesSharps),
              (Names{"C", "C♯", "D", "D♯", "E", "F", "F♯", "G", "G♯", "A", "A♯", "B"}));
    EXPECT_EQ(Split(hv::kKeyNamesFlats),
              (Names{"C", "D♭", "D", "E♭", "E", "F", "G♭", "G", "A♭", "A", "B♭", "B"}));
}

TEST(NoteSpelling, EveryTableRowFollowsTheLetterRuleFromItsRoot)
{
    const auto sharpNames = Split(hv::kKeyNamesSharps);
    const auto flatNames = Split(hv::kKeyNamesFlats);
    for (int row = 0; row < hv::kTonalityRows; ++row) {
        SCOPED_TRACE("row " + std::to_string(row));
        const auto names = Split(hv::kTonalityTable[row]);
        // Rows 0 to 11 are indexed by the key itself, and rows 12 to 23 hold flat spellings for
        // black keys only. Row 15 is key 3 from E♭; row 17 would be F, a white key, and stays
        // empty.
        const int root = row % 12;
        const bool flatRow = row >= 12 && hv::IsBlackKey(root);
        if (row >= 12 && !flatRow) {
            EXPECT_TRUE(names.empty()) << "never chosen";
            continue;
        }
        ExpectSpelledFrom(names, root);
        EXPECT_EQ(names[0], flatRow ? flatNames[root] : sharpNames[root]);
    }
}

TEST(TonalityManager, SpellsAllTwelveKeysInBothModes)
{
    for (const bool flats : {false, true}) {
        auto m = OpenedManager();
        // Either call both switches the spelling and returns the twelve key names, against which
        // the root of each key is checked.
        const auto keyNames = flats ? m.Tonalite_Bemol() : m.Tonalite_Diese();
        EXPECT_EQ(m.KeyListSpelling(), flats ? 1 : 0);
        for (int key = 0; key < 12; ++key) {
            SCOPED_TRACE((flats ? "flats, key " : "sharps, key ") + std::to_string(key));
            ASSERT_TRUE(m.ManageTonality(key));
            const auto names = Published(m);
            ExpectSpelledFrom(names, key);
            // The root is named as the key list names it in the current spelling.
            EXPECT_EQ(names[0], keyNames[key]);
            // With flats, key 3 reads row 15 while key 5, a white key, keeps row 5.
            const int expectedRow = flats && hv::IsBlackKey(key) ? key + 12 : key;
            EXPECT_EQ(names, Split(m.x_TabTonality()[expectedRow]));
        }
    }
}

TEST(TonalityManager, SpellsTheListedExamples)
{
    auto m = OpenedManager();
    m.ManageTonality(2);
    EXPECT_EQ(Published(m), (Names{"D", "E♭", "E", "F", "F♯", "G", "G♯", "A", "B♭", "B", "C", "C♯"}));
    m.ManageTonality(1);
    EXPECT_EQ(Published(m), (Names{"C♯", "D", "D♯", "E", "E♯", "F♯", "F♯♯", "G♯", "A", "A♯", "B", "B♯"}));

    // Switching the spelling publishes the key names from C, so the key has to be chosen again to
    // get its own twelve notes.
    m.Tonalite_Bemol();
    m.ManageTonality(1);
    EXPECT_EQ(Published(m), (Names{"D♭", "E♭♭", "E♭", "F♭", "F", "G♭", "G", "A♭", "B♭♭", "B♭", "C♭", "C"}));
    m.ManageTonality(5); // F is a white key: no flat row
    EXPECT_EQ(Published(m), Split(hv::kTonalityTable[5]));
    m.ManageTonality(3);
    EXPECT_EQ(Published(m), Split(hv::kTonalityTable[15]));
}

TEST(TonalityManager, KeyListSpellingPublishesTheNamesFromC)
{
    // A new manager counts as sharps but has twelve empty names and a table of one row until
    // Tonality_Init brings it to 24.
    TonalityManager m;
    EXPECT_EQ(m.KeyListSpelling(), 0);
    EXPECT_EQ(Published(m), Names(12, ""));
    EXPECT_EQ(m.x_TabTonality().size(), 1u);
    m.Tonality_Init();
    EXPECT_EQ(m.x_TabTonality().size(), 24u);

    EXPECT_EQ(m.Tonalite_Bemol(), Split(hv::kKeyNamesFlats));
    EXPECT_EQ(Published(m), Split(hv::kKeyNamesFlats));
    EXPECT_EQ(m.Tonalite_Diese(), Split(hv::kKeyNamesSharps));
    EXPECT_EQ(Published(m), Split(hv::kKeyNamesSharps));
    EXPECT_EQ(m.KeyListSpelling(), 0);
}

TEST(TonalityManager, KeysOutsideTheOctaveOrBeforeInitChangeNothing)
{
    TonalityManager fresh;
    EXPECT_FALSE(fresh.ManageTonality(0)) << "no spelling table yet";
    EXPECT_EQ(Published(fresh), Names(12, ""));

    auto m = OpenedManager();
    m.ManageTonality(7);
    const auto before = Published(m);
    // 12, 13 and 23 are valid rows of the table but not valid keys: the flat rows are reached only
    // through a key from 0 to 11. A refused key must leave the names already published as they
    // were.
    for (const int key : {-1, 12, 13, 23, 24}) {
        EXPECT_FALSE(m.ManageTonality(key)) << key;
        EXPECT_EQ(Published(m), before) << key;
    }
}

// The second manager changes both spelling and key, and neither change may reach the first:
// nothing is shared between them.
TEST(TonalityManager, EachWindowKeepsItsOwnNames)
{
    auto first = OpenedManager();
    auto second = OpenedManager();
    first.ManageTonality(2);
    second.Tonalite_Bemol();
    second.ManageTonality(10);
    EXPECT_EQ(first.NoteName(0), "D");
    EXPECT_EQ(first.KeyListSpelling(), 0);
    EXPECT_EQ(second.NoteName(0), "B♭");
}

TEST(TonalityManager, NoteNameWrapsAnySemitoneCount)
{
    auto m = OpenedManager();
    m.ManageTonality(9); // A
    EXPECT_EQ(m.NoteName(0), "A");
    EXPECT_EQ(m.NoteName(12), "A");
    // Negative counts wrap upwards, which a plain % would not do: -1 and -13 both land on element
    // 11, the G♯ below A.
    EXPECT_EQ(m.NoteName(-1), "G♯");
    EXPECT_EQ(m.NoteName(-13), "G♯");
    EXPECT_EQ(m.NoteName(15), "C");
}
