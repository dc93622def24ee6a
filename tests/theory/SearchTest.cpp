// Chords and scales that hold every chosen degree.
#include "theory/ChordScaleSearch.h"
#include "theory/Commun.h"
#include "theory/DegreeList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

using Names = std::vector<std::string>;

namespace {

struct SearchCase {
    Names degrees;
    Names chords;
    Names scales;
};

std::string Joined(const Names& names)
{
    std::string text;
    for (const auto& n : names)
        text += (text.empty() ? "" : ",") + n;
    return text;
}

} // namespace

TEST(ChordScaleSearch, FindsEveryRowHoldingAllDegreesInTableOrder)
{
    const SearchCase cases[] = {
        {{"1", "5", "8"},
         {"Major", "7", "7M", "6", "9", "b9", "#9", "11#", "13"},
         {"Major", "Chromatic", "Pentatonic Major", "Octatonic (H-W)", "Ionian", "Lydian", "Mixolydian",
          "Harmonic Major", "Augmented", "Dominant 9 Pentatonic"}},
        // #9 holds the minor third as 16.
        {{"1", "4", "8", "11"},
         {"#9", "m7", "m9", "m11"},
         {"Melodic Minor (Descending)", "Chromatic", "Pentatonic Minor", "Pentatonic Blues",
          "Octatonic (H-W)", "Dorian", "Phrygian", "Aeolian (Natural Minor)"}},
        {{"1", "5", "8", "12"},
         {"7M"},
         {"Major", "Chromatic", "Ionian", "Lydian", "Harmonic Major", "Augmented"}},
        // No chord holds both 3 and 6 (the ninths hold the 3 as 15, m11 the 6 as 18);
        // "Harmonic Major" is found despite the blanks in its list.
        {{"3", "6"},
         {},
         {"Major", "Harmonic Minor", "Melodic Minor (Ascending)", "Melodic Minor (Descending)", "Chromatic",
          "Pentatonic Neutral", "Octatonic (W-H)", "Ionian", "Dorian", "Mixolydian",
          "Aeolian (Natural Minor)", "Harmonic Major"}},
        // Rows with equal notes are both returned.
        {{"1", "6", "8"},
         {"4", "m4", "m11"},
         {"Major", "Harmonic Minor", "Melodic Minor (Ascending)", "Melodic Minor (Descending)", "Chromatic",
          "Pentatonic Minor", "Pentatonic Blues", "Pentatonic Neutral", "Ionian", "Dorian", "Phrygian",
          "Mixolydian", "Aeolian (Natural Minor)", "Harmonic Major"}},
        // Degrees match as pitch classes: a note above the octave is found within it (C D E G Bb
        // is C9, whose table row writes the D as 15), and the other way round.
        {{"1", "3", "5", "8", "11"}, {"9"}, {"Chromatic", "Mixolydian", "Dominant 9 Pentatonic"}},
        {{"1", "2", "5", "8", "11"}, {"b9"}, {"Chromatic", "Octatonic (H-W)"}},
        {{"1", "4", "5", "8", "11"}, {"#9"}, {"Chromatic", "Octatonic (H-W)"}},
        {{"1", "5", "7", "8"}, {"11#"}, {"Chromatic", "Octatonic (H-W)", "Lydian"}},
        {{"1", "15"},
         {"9", "m9"},
         {"Major", "Harmonic Minor", "Melodic Minor (Ascending)", "Melodic Minor (Descending)", "Chromatic",
          "Whole Tone", "Pentatonic Major", "Pentatonic Neutral", "Octatonic (W-H)", "Ionian", "Dorian",
          "Lydian", "Mixolydian", "Aeolian (Natural Minor)", "Harmonic Major", "Dominant 9 Pentatonic"}},
        // A note that is not a number is held nowhere.
        {{"1", "x"}, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("degrees " + Joined(c.degrees));
        EXPECT_EQ(Commun::Chord_from_Notes(c.degrees), c.chords);
        EXPECT_EQ(Commun::Scale_from_Notes(c.degrees), c.scales);
    }
}

TEST(ChordScaleSearch, NoDegreesMatchEveryRow)
{
    const auto chords = Commun::Chord_from_Notes({});
    const auto scales = Commun::Scale_from_Notes({});
    EXPECT_EQ(chords, Names(Commun::TabChordName.begin(), Commun::TabChordName.end()));
    EXPECT_EQ(scales, Names(Commun::TabScaleName.begin(), Commun::TabScaleName.end()));
}

TEST(ChordScaleSearch, ADegreeGivenTwiceCountsOnce)
{
    const Names once{"1", "4", "8"};
    const Names twice{"1", "4", "4", "8"};
    EXPECT_EQ(Commun::Chord_from_Notes(twice), Commun::Chord_from_Notes(once));
    EXPECT_EQ(Commun::Scale_from_Notes(twice), Commun::Scale_from_Notes(once));
    EXPECT_FALSE(Commun::Chord_from_Notes(once).empty());
}

// The custom page ticks notes within one octave from the key's root: every chord of the table,
// its notes ticked so in any key, is found, the rows that write a note above the octave too.
TEST(ChordScaleSearch, EveryChordIsFoundFromItsNotesTickedWithinOneOctave)
{
    for (int key = 0; key < 12; ++key) {
        for (int row = 0; row < Commun::kChordRows; ++row) {
            std::array<bool, 12> ticked{};
            for (const int degree : hv::ParseNumberList(Commun::TabChordComposition[size_t(row)])) {
                const int sounding = hv::PieceToPitchClass(key, degree);
                ticked[size_t(hv::Mod12(sounding - key))] = true;
            }
            Names notes;
            for (int box = 0; box < 12; ++box) {
                if (ticked[size_t(box)])
                    notes.push_back(std::to_string(box + 1));
            }
            const Names found = Commun::Chord_from_Notes(notes);
            const std::string name(Commun::TabChordName[size_t(row)]);
            EXPECT_NE(std::find(found.begin(), found.end(), name), found.end())
                << "chord " << name << " in key " << key << ", ticked " << Joined(notes);
        }
    }
}
