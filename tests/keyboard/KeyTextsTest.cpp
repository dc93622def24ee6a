// Marker titles in the three modes, key names and the numeric reading of degree lists.
#include "keyboard/KeyTexts.h"
#include "keyboard/MarkerPlan.h"

#include <gtest/gtest.h>

namespace {

// Stand-in for a window's names: "n0" for the tonic, "n1" a semitone higher ...
QString Spelled(int i)
{
    return QStringLiteral("n%1").arg(i);
}

struct TitleCase {
    int mode;
    int value;
    int tonalite;
    const char* degrees;
    const char* title;
};

} // namespace

TEST(KeyTexts, NoteTitleInEveryMode)
{
    const TitleCase cases[] = {
        {1, 0, 0, "", "n0"},
        {1, 0, 2, "", "n10"},
        {1, 11, 0, "", "n11"},
        {2, 0, 0, "", "T"},
        {2, 11, 5, "", "7"},      // the interval is not shifted by the key
        {2, 12, 0, "", "T"},
        {2, 23, 0, "", "7"},
        {2, -1, 0, "", ""},
        {2, 6, 0, "", "A4"},
        {3, 6, 2, "1,5,8", "2"},  // the list becomes 3, 7, 10
        {3, 0, 2, "1,5,8", "0"},
        {3, 0, 0, "1,13", "1"},   // the first place of a pitch class named twice
        {3, 4, 0, " 1 , 5 ,8", "2"},
        {3, 7, 0, "-4,1,5", "1"}, // a degree below the root still lands on its pitch class
        {3, 11, 0, "1,12", "2"},
        {0, 0, 0, "1", ""},
        {4, 0, 0, "1", ""},
    };
    for (const TitleCase& c : cases) {
        EXPECT_EQ(hv::NoteTitle(c.mode, c.value, c.tonalite, QString::fromLatin1(c.degrees), Spelled),
                  QString::fromUtf8(c.title))
            << "mode " << c.mode << " value " << c.value << " key " << c.tonalite << " list " << c.degrees;
    }
}

TEST(KeyTexts, KeyNamesWithSharpsAndFlats)
{
    for (const int n : {1, 13, 25})
        EXPECT_EQ(hv::KeyNoteName(n, false), QStringLiteral("C"));
    for (const int n : {12, 24})
        EXPECT_EQ(hv::KeyNoteName(n, true), QStringLiteral("B"));
    EXPECT_EQ(hv::KeyNoteName(2, false), QString::fromUtf8("C\u266F"));
    EXPECT_EQ(hv::KeyNoteName(2, true), QString::fromUtf8("D\u266D"));
    EXPECT_EQ(hv::KeyNoteName(11, true), QString::fromUtf8("B\u266D"));
    EXPECT_EQ(hv::KeyNoteName(2, false).toUtf8().size(), 4);
    EXPECT_EQ(hv::KeyNoteName(-1, false), QString());
}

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
    bool truncateFirst;
    const char* keys;
};

TEST(MarkerPlan, MarkerKeysOfADegreeList)
{
    const MarkerCase cases[] = {
        {"C, octave 1", "1,5,8", false, 0, 1, 0, false, "1,5,8"},
        {"C, octave 2", "1,5,8", false, 0, 2, 0, false, "13,17,20"},
        {"D", "1,5,8", false, 2, 1, 0, false, "3,7,10"},
        {"close voicing folds into one octave", "13,17,20,24", true, 0, 1, 0, false, "1,5,8,12"},
        {"close voicing keeps 1 to 12", "1,5,8,12,24", true, 0, 1, 0, false, "1,5,8,12,12"},
        {"open voicing keeps the ninth", "1,5,8,15", false, 0, 1, 0, false, "1,5,8,15"},
        {"mallet F order", "1,5,8", false, 0, 1, 7, true, "8,12,15"},
        {"mallet piano order", "1,5,8", false, 0, 1, 0, true, "1,5,8"},
        {"past the top key", "1,22", false, 0, 2, 0, false, "13,34"},
        {"blanks around numbers", " 1 , 5", false, 0, 1, 0, false, "1,5"},
    };
    for (const MarkerCase& c : cases) {
        QStringList degrees = hv::SplitDegrees(QString::fromLatin1(c.degrees));
        if (c.closeVoicing)
            degrees = hv::CloseVoiced(degrees);
        EXPECT_EQ(hv::MarkerKeyIndices(degrees, c.tonalite, c.octave, c.shift, c.truncateFirst).join(','),
                  QString::fromLatin1(c.keys))
            << c.what;
    }
    EXPECT_TRUE(hv::SplitDegrees(QString()).isEmpty());
}

TEST(MarkerPlan, ChosenNoteAndColours)
{
    EXPECT_EQ(hv::SelectedKeyIndex(hv::kNoBlinkingNote, 0, 1), -1);
    EXPECT_EQ(hv::SelectedKeyIndex(4, 0, 1), 5);
    EXPECT_EQ(hv::SelectedKeyIndex(4 + 7, 0, 1), 12); // F order: the panel adds 7

    EXPECT_EQ(hv::ColourIndex(1 + 5, 0), 6);  // F order key 1, an F
    EXPECT_EQ(hv::ColourIndex(8 + 5, 0), 1);  // F order key 8, a C
    EXPECT_EQ(hv::ColourIndex(1, 11), 2);     // piano key 1 in B
    EXPECT_EQ(hv::ColourIndex(12, 0), 12);
    EXPECT_EQ(hv::ColourIndex(24, 0), 12);

    EXPECT_TRUE(hv::HasDegreeAboveOctave(QStringLiteral("1,5,8,15")));
    EXPECT_FALSE(hv::HasDegreeAboveOctave(QStringLiteral("1,5,8,12")));
    EXPECT_FALSE(hv::HasDegreeAboveOctave(QString()));
}
