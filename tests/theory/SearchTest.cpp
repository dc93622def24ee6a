// Chords and scales that hold every chosen degree.
#include "theory/ChordScaleSearch.h"
#include "theory/Commun.h"

#include <gtest/gtest.h>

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
        {{"1", "4", "8", "11"},
         {"m7", "m9", "m11"},
         {"Melodic Minor (Descending)", "Chromatic", "Pentatonic Minor", "Pentatonic Blues",
          "Octatonic (H-W)", "Dorian", "Phrygian", "Aeolian (Natural Minor)"}},
        {{"1", "5", "8", "12"},
         {"7M"},
         {"Major", "Chromatic", "Ionian", "Lydian", "Harmonic Major", "Augmented"}},
        // No chord holds the piece 3; "Harmonic Major" is found despite the blanks in its list.
        {{"3", "6"},
         {},
         {"Major", "Harmonic Minor", "Melodic Minor (Ascending)", "Melodic Minor (Descending)", "Chromatic",
          "Pentatonic Neutral", "Octatonic (W-H)", "Ionian", "Dorian", "Mixolydian",
          "Aeolian (Natural Minor)", "Harmonic Major"}},
        // Rows with equal notes are both returned.
        {{"1", "6", "8"},
         {"4", "m4"},
         {"Major", "Harmonic Minor", "Melodic Minor (Ascending)", "Melodic Minor (Descending)", "Chromatic",
          "Pentatonic Minor", "Pentatonic Blues", "Pentatonic Neutral", "Ionian", "Dorian", "Phrygian",
          "Mixolydian", "Aeolian (Natural Minor)", "Harmonic Major"}},
        // Degrees match by text, not pitch: "13" matches nothing, "15" only the stored ninths.
        {{"13"}, {}, {}},
        {{"1", "15"}, {"9", "m9"}, {}},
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
