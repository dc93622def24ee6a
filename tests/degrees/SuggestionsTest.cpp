#include "degrees/CustomSuggestions.h"

#include <gtest/gtest.h>

using namespace hv;

namespace {

Suggestion SuggestFor(std::initializer_list<int> boxes)
{
    std::array<bool, 12> ticked{};
    for (int b : boxes)
        ticked[b] = true;
    return SearchCustomNotes(ticked).suggestion;
}

} // namespace

TEST(Suggestions, NoteListFollowsTheBoxes)
{
    std::array<bool, 12> ticked{};
    EXPECT_TRUE(CustomNoteList(ticked).isEmpty());
    ticked[11] = ticked[0] = ticked[4] = true;
    EXPECT_EQ(CustomNoteList(ticked), (QStringList{"1", "5", "12"}));
}

TEST(Suggestions, TextsForTicks)
{
    // C Eb G: #9 holds the Eb as its ninth (D#, an octave up).
    const Suggestion minor = SuggestFor({0, 3, 7});
    EXPECT_TRUE(minor.visible);
    EXPECT_EQ(minor.text.toStdString(),
              "Chords : #9 , Minor , m7 , m7M , m6 , m9 , m11\n\n"
              "Scales : Harmonic Minor , Melodic Minor (Ascending) , Melodic Minor (Descending) , "
              "Chromatic , Pentatonic Minor , Pentatonic Blues , Octatonic (H-W) , Dorian , Phrygian , "
              "Aeolian (Natural Minor) , Augmented\n");

    EXPECT_FALSE(SuggestFor({}).visible);
    EXPECT_TRUE(SuggestFor({}).text.isEmpty());
    EXPECT_FALSE(SuggestFor({4}).visible); // many chords hold one note, but one is not enough

    // C D E G Bb finds C9, whose row writes the D as 15; one chord is too few for its line.
    std::array<bool, 12> ninth{};
    for (int box : {0, 2, 4, 7, 10})
        ninth[size_t(box)] = true;
    const CustomSearch found = SearchCustomNotes(ninth);
    EXPECT_EQ(found.chords, QStringList{QStringLiteral("9")});
    EXPECT_EQ(found.suggestion.text.toStdString(),
              "Scales : Chromatic , Mixolydian , Dominant 9 Pentatonic\n");

    // No box: every chord matches, none is shown.
    std::array<bool, 12> none{};
    EXPECT_EQ(SearchCustomNotes(none).chords.size(), 23);
}

TEST(Suggestions, LinesAndThresholds)
{
    const QStringList three{"A", "B", "C"};
    const QStringList two{"A", "B"};
    struct Case {
        const char* what;
        int notes;
        QStringList chords, scales;
        bool visible;
        const char* text;
    } cases[] = {
        {"both lines", 2, three, three, true, "Chords : A , B , C\n\nScales : A , B , C\n"},
        {"chords alone", 3, three, two, true, "Chords : A , B , C\n\n"},
        {"scales alone", 2, two, three, true, "Scales : A , B , C\n"},
        {"too few names", 4, two, two, false, ""},
        {"one note", 1, three, three, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Suggestion s = SuggestionFor(c.notes, c.chords, c.scales);
        EXPECT_EQ(s.visible, c.visible);
        EXPECT_EQ(s.text.toStdString(), c.text);
    }
}
