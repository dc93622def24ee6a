// Marker titles in the three modes, key names and the numeric reading of degree lists.
#include "keyboard/KeyTexts.h"

#include "keyboard/MarkerPlan.h"
#include "keyboard/Selection.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// Stand-in for a window's names: "n0" for the tonic, "n1" a semitone higher ...
QString Spelled(int i)
{
    // The index goes into the name unwrapped, so "n10" for value 0 in key 2 shows that NoteTitle
    // wrapped it: 0 - 2 = -2, and -2 + 12 = 10.
    return QStringLiteral("n%1").arg(i);
}

// One call of NoteTitle. The value counts semitones from 0 while the entries in degrees count from
// 1, so in key 0 value 0 matches degree 1.
struct TitleCase {
    int mode;
    int value;
    int tonalite;
    const char* degrees;
    const char* title;
};

} // namespace

// Mode 1 spells value minus key within twelve semitones, mode 2 names the interval from value
// alone, and mode 3 gives the one-based place of the value in the degree list moved by the key, or
// "0" when it is not there. Value 6 is position 7, second in 3, 7, 10, hence "2". Modes 0 and 4,
// and a negative value in mode 2, give an empty title.
TEST(KeyTexts, NoteTitleInEveryMode)
{
    const TitleCase cases[] = {
        {1, 0, 0, "", "n0"},
        {1, 0, 2, "", "n10"},
        {1, 11, 0, "", "n11"},
        {2, 0, 0, "", "T"},
        // the interval is not shifted by the key
        {2, 11, 5, "", "7"},
        {2, 12, 0, "", "T"},
        {2, 23, 0, "", "7"},
        {2, -1, 0, "", ""},
        {2, 6, 0, "", "A4"},
        // the list becomes 3, 7, 10
        {3, 6, 2, "1,5,8", "2"},
        {3, 0, 2, "1,5,8", "0"},
        // the first place of a pitch class named twice
        {3, 0, 0, "1,13", "1"},
        {3, 4, 0, " 1 , 5 ,8", "2"},
        // a degree below the root still lands on its pitch class
        {3, 7, 0, "-4,1,5", "1"},
        {3, 11, 0, "1,12", "2"},
        // an empty list places nothing, not the tonic below the root
        {3, 11, 0, "", "0"},
        {0, 0, 0, "1", ""},
        {4, 0, 0, "1", ""},
    };
    for (const TitleCase& c : cases) {
        EXPECT_EQ(hv::NoteTitle(c.mode, c.value, c.tonalite,
                                hv::DegreesFromText(QString::fromLatin1(c.degrees)), {}, Spelled),
                  QString::fromUtf8(c.title))
            << "mode " << c.mode << " value " << c.value << " key " << c.tonalite << " list " << c.degrees;
    }
}

// Key numbers start at 1 and repeat every twelve, so 24 is a B just as 12 is. The flag picks flats
// over sharps.
TEST(KeyTexts, KeyNamesWithSharpsAndFlats)
{
    for (const int n : {1, 13, 25})
        EXPECT_EQ(hv::KeyNoteName(n, false), QStringLiteral("C"));
    for (const int n : {12, 24})
        EXPECT_EQ(hv::KeyNoteName(n, true), QStringLiteral("B"));
    EXPECT_EQ(hv::KeyNoteName(2, false), QString::fromUtf8("C\u266F"));
    EXPECT_EQ(hv::KeyNoteName(2, true), QString::fromUtf8("D\u266D"));
    EXPECT_EQ(hv::KeyNoteName(11, true), QString::fromUtf8("B\u266D"));
    // One byte for the C and three for U+266F in UTF-8.
    EXPECT_EQ(hv::KeyNoteName(2, false).toUtf8().size(), 4);
    EXPECT_EQ(hv::KeyNoteName(-1, false), QString());
}

// Text without a leading number reads as 0, so the result alone cannot tell "abc" from a typed 0.
TEST(KeyTexts, ValReadsTheLeadingNumber)
{
    EXPECT_DOUBLE_EQ(hv::Val(QStringLiteral(" 12 ")), 12.0);
    EXPECT_DOUBLE_EQ(hv::Val(QStringLiteral("-4")), -4.0);
    EXPECT_DOUBLE_EQ(hv::Val(QStringLiteral("1.5x")), 1.5);
    EXPECT_DOUBLE_EQ(hv::Val(QStringLiteral("abc")), 0.0);
    EXPECT_DOUBLE_EQ(hv::Val(QString()), 0.0);
}

struct MarkerCase {
    const char* what;
    const char* degrees;
    bool closeVoicing;
    int tonalite;
    int octave;
    int shift;
    const char* keys;
};

// Each key is degree + key + 12 * (octave - 1) + shift: degree 8 in octave 2 gives 8 + 12 = 20.
// Nothing is clipped, so 22 + 12 = 34 stays in the list.
TEST(MarkerPlan, MarkerKeysOfADegreeList)
{
    const MarkerCase cases[] = {
        {"C, octave 1", "1,5,8", false, 0, 1, 0, "1,5,8"},
        {"C, octave 2", "1,5,8", false, 0, 2, 0, "13,17,20"},
        {"D", "1,5,8", false, 2, 1, 0, "3,7,10"},
        {"close voicing folds into one octave", "13,17,20,24", true, 0, 1, 0, "1,5,8,12"},
        {"close voicing keeps 1 to 12", "1,5,8,12,24", true, 0, 1, 0, "1,5,8,12,12"},
        {"open voicing keeps the ninth", "1,5,8,15", false, 0, 1, 0, "1,5,8,15"},
        {"mallet F order", "1,5,8", false, 0, 1, 7, "8,12,15"},
        {"mallet piano order", "1,5,8", false, 0, 1, 0, "1,5,8"},
        {"past the top key", "1,22", false, 0, 2, 0, "13,34"},
        {"blanks around numbers", " 1 , 5", false, 0, 1, 0, "1,5"},
    };
    for (const MarkerCase& c : cases) {
        QList<int> degrees = hv::DegreesFromText(QString::fromLatin1(c.degrees));
        // Folding comes before placement and lands in 1 to 12, not 0 to 11, so 24 becomes 12. A
        // duplicate made by the fold is kept.
        if (c.closeVoicing)
            degrees = hv::CloseVoiced(degrees);
        EXPECT_EQ(hv::DegreesText(hv::MarkerKeyIndices(degrees, c.tonalite, c.octave, c.shift)),
                  QString::fromLatin1(c.keys))
            << c.what;
    }
    EXPECT_TRUE(hv::DegreesFromText(QString()).isEmpty());
    EXPECT_TRUE(hv::DegreesFromText(QStringLiteral("  ")).isEmpty());
}

TEST(MarkerPlan, ChosenNoteAndColours)
{
    EXPECT_EQ(hv::SelectedKeyIndex(hv::kNoBlinkingNote, 0, 1), -1);
    EXPECT_EQ(hv::SelectedKeyIndex(4, 0, 1), 5);
    EXPECT_EQ(hv::SelectedKeyIndex(4 + 7, 0, 1), 12); // F order: the panel adds 7

    // The key is subtracted and the result brought into 1 to 12: 13 becomes 1, 1 - 11 = -10
    // becomes 2, and 24 becomes 12 rather than 0.
    EXPECT_EQ(hv::ColourIndex(1 + 5, 0), 6); // F order key 1, an F
    EXPECT_EQ(hv::ColourIndex(8 + 5, 0), 1); // F order key 8, a C
    EXPECT_EQ(hv::ColourIndex(1, 11), 2); // piano key 1 in B
    EXPECT_EQ(hv::ColourIndex(12, 0), 12);
    EXPECT_EQ(hv::ColourIndex(24, 0), 12);

    EXPECT_TRUE(hv::HasDegreeAboveOctave({1, 5, 8, 15}));
    EXPECT_FALSE(hv::HasDegreeAboveOctave({1, 5, 8, 12}));
    EXPECT_FALSE(hv::HasDegreeAboveOctave({}));
}

TEST(SelectionModel, EachChangePlansOnceAndTellsItsListenersOnce)
{
    hv::SelectionModel model;
    // The spy must be connected before the first Change, or that signal would go uncounted.
    QSignalSpy changed(&model, &hv::SelectionModel::Changed);
    model.Change([](hv::Selection& s) {
        s.key = 2;
        s.degrees = {1, 5, 8};
        s.voicingSource = {1, 5, 8, 15};
    });
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(hv::DegreesText(model.Plan().TabNoteToShow), "3,7,10");
    // The degrees stop at 8, so the 15 in voicingSource is what sets this flag.
    EXPECT_TRUE(model.Plan().copyHasDegreeAboveOctave);
    // 8 + 2 - 12 falls off the left edge; 1 + 2 + 12 still lies on two octaves.
    EXPECT_FALSE(model.Plan().inversions.down);
    EXPECT_TRUE(model.Plan().inversions.up);

    model.Change([](hv::Selection& s) { s.key = 2; });
    EXPECT_EQ(changed.count(), 1) << "no change, nothing told";

    model.Change([](hv::Selection& s) { s.closeVoicing = true; });
    ASSERT_EQ(changed.count(), 2);
    // Close voicing rules out both inversions, though up was possible just before.
    EXPECT_FALSE(model.Plan().inversions.down || model.Plan().inversions.up);
    // The first index picks the second signal, the second its second argument, which carries the
    // new plan.
    EXPECT_EQ(changed.at(1).at(1).value<hv::MarkerPlan>().closeVoicing, true);
}
