// Every scale and chord row in all twelve keys and both key-list spellings: the names and the
// interval markers the window shows for its marked notes, against spellings worked out here
// from music theory by a speller of its own (the tonic's major scale, then the degree's signs).
#include "keyboard/KeyTexts.h"
#include "keyboard/Selection.h"
#include "theory/Commun.h"
#include "theory/IntervalSpelling.h"
#include "theory/Numbers.h"
#include "theory/TonalityManager.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// Each row's degrees as a theory book writes them, by the row's name.
const std::map<std::string_view, QString> kScaleDegrees{
    {"Major", "1 2 3 4 5 6 7"},
    {"Harmonic Minor", "1 2 b3 4 5 b6 7"},
    {"Melodic Minor (Ascending)", "1 2 b3 4 5 6 7"},
    {"Melodic Minor (Descending)", "1 2 b3 4 5 b6 b7"},
    {"Chromatic", "1 b2 2 b3 3 4 #4 5 b6 6 b7 7"},
    {"Whole Tone", "1 2 3 #4 #5 #6"},
    {"Pentatonic Major", "1 2 3 5 6"},
    {"Pentatonic Minor", "1 b3 4 5 b7"},
    {"Pentatonic Blues", "1 b3 4 b5 5 b7"},
    {"Pentatonic Neutral", "1 2 4 5 b7"},
    {"Octatonic (H-W)", "1 b2 b3 3 #4 5 6 b7"},
    {"Octatonic (W-H)", "1 2 b3 4 b5 b6 6 7"},
    {"Ionian", "1 2 3 4 5 6 7"},
    {"Dorian", "1 2 b3 4 5 6 b7"},
    {"Phrygian", "1 b2 b3 4 5 b6 b7"},
    {"Lydian", "1 2 3 #4 5 6 7"},
    {"Mixolydian", "1 2 3 4 5 6 b7"},
    {"Aeolian (Natural Minor)", "1 2 b3 4 5 b6 b7"},
    {"Locrian", "1 b2 b3 4 b5 b6 b7"},
    {"Harmonic Major", "1 2 3 4 5 b6 7"},
    {"Augmented", "1 #2 3 5 #5 7"},
    {"Dominant 9 Pentatonic", "1 2 3 5 b7"},
    {"Diminished (W-T) Altered", "1 b2 b3 3 b5 b6 b7"},
};

const std::map<std::string_view, QString> kChordDegrees{
    {"Major", "1 3 5"},  {"7", "1 3 5 b7"},       {"7M", "1 3 5 7"},      {"6", "1 3 5 6"},
    {"9", "1 3 5 b7 9"}, {"b9", "1 3 5 b7 b9"},   {"#9", "1 3 5 b7 #9"},  {"b5", "1 3 b5 b7"},
    {"#5", "1 3 #5 b7"}, {"11#", "1 3 5 #11"},    {"13", "1 3 5 b7 13"},  {"4", "1 4 5"},
    {"Minor", "1 b3 5"}, {"m7", "1 b3 5 b7"},     {"m7b5", "1 b3 b5 b7"}, {"m7M", "1 b3 5 7"},
    {"m6", "1 b3 5 6"},  {"m9", "1 b3 5 b7 9"},   {"m4", "1 4 5"},        {"m11", "1 b3 5 b7 11"},
    {"dim", "1 b3 b5"},  {"dim7", "1 b3 b5 bb7"}, {"aug", "1 3 #5"},
};

// The marker of each degree, reduced to one octave.
const std::map<QString, QString> kMarkers{
    {"1", "T"}, {"b2", "m2"}, {"2", "2"},    {"#2", "A2"},  {"b3", "m3"}, {"3", "3"},
    {"4", "4"}, {"#4", "A4"}, {"b5", "d5"},  {"5", "5"},    {"#5", "A5"}, {"b6", "m6"},
    {"6", "6"}, {"#6", "A6"}, {"bb7", "d7"}, {"b7", "m7"},  {"7", "7"},   {"b9", "m2"},
    {"9", "2"}, {"#9", "A2"}, {"11", "4"},   {"#11", "A4"}, {"13", "6"},
};

const QStringList kSharpKeys{"C", "C♯", "D", "D♯", "E", "F", "F♯", "G", "G♯", "A", "A♯", "B"};
const QStringList kFlatKeys{"C", "D♭", "D", "E♭", "E", "F", "G♭", "G", "A♭", "A", "B♭", "B"};

// A note as a letter (0 = C ... 6 = B) and its sharps (negative: flats).
struct Note {
    int letter;
    int sharps;
};

QString Written(Note n)
{
    QString text(QChar(u"CDEFGAB"[n.letter]));
    for (int i = 0; i < std::abs(n.sharps); ++i)
        text += n.sharps > 0 ? u'♯' : u'♭';
    return text;
}

// The tonic's major scale, one letter a step, each step a whole or a half tone.
std::array<Note, 7> MajorScale(const QString& tonic)
{
    static constexpr int kNatural[] = {0, 2, 4, 5, 7, 9, 11};
    static constexpr int kSteps[] = {2, 2, 1, 2, 2, 2};
    Note n{static_cast<int>(QStringLiteral("CDEFGAB").indexOf(tonic[0])),
           static_cast<int>(tonic.count(u'♯') - tonic.count(u'♭'))};
    std::array<Note, 7> scale{n};
    int pitch = kNatural[n.letter] + n.sharps;
    for (int i = 1; i < 7; ++i) {
        pitch += kSteps[i - 1];
        const int letter = (n.letter + i) % 7;
        int natural = kNatural[letter];
        while (natural < pitch - 6)
            natural += 12;
        scale[static_cast<std::size_t>(i)] = Note{letter, pitch - natural};
    }
    return scale;
}

// "b3", "#11", "bb7" on the tonic's major scale.
QString Spelled(const QString& tonic, const QString& degree)
{
    const int number = degree.mid(static_cast<int>(degree.count(u'b') + degree.count(u'#'))).toInt();
    Note n = MajorScale(tonic)[static_cast<std::size_t>((number - 1) % 7)];
    n.sharps += static_cast<int>(degree.count(u'#') - degree.count(u'b'));
    return Written(n);
}

struct Shown {
    QStringList names;
    QStringList markers;
};

// What the window shows for each degree of a row: its name and its interval marker.
Shown ShownFor(std::string_view composition, std::string_view intervals, int key, bool flats)
{
    TonalityManager manager;
    manager.Tonality_Init();
    flats ? manager.Tonalite_Bemol() : manager.Tonalite_Diese();
    manager.ManageTonality(key);
    hv::Selection s;
    s.key = key;
    s.degrees = hv::DegreesFromText(
        QString::fromUtf8(composition.data(), static_cast<qsizetype>(composition.size())));
    s.degreeNumbers = hv::DegreeNumbersOf(intervals);
    const auto spelled = [&manager](int i) { return QString::fromStdString(manager.NoteName(i)); };
    Shown shown;
    for (const int degree : s.degrees) {
        shown.names << hv::NoteTitle(1, hv::Mod12(key + degree - 1), key, s.degrees, s.degreeNumbers,
                                     spelled);
        shown.markers << hv::NoteTitle(2, hv::Mod12(degree - 1), key, s.degrees, s.degreeNumbers, spelled);
    }
    return shown;
}

template <typename Names, typename Compositions, typename Intervals>
void ExpectEveryKeyAndSpelling(const std::map<std::string_view, QString>& expected, const Names& rowNames,
                               const Compositions& compositions, const Intervals& intervals)
{
    for (std::size_t r = 0; r < rowNames.size(); ++r) {
        ASSERT_TRUE(expected.contains(rowNames[r])) << rowNames[r];
        const QStringList degrees = expected.at(rowNames[r]).split(u' ');
        for (const bool flats : {false, true}) {
            for (int key = 0; key < 12; ++key) {
                const QString tonic = (flats ? kFlatKeys : kSharpKeys)[key];
                QStringList names;
                QStringList markers;
                for (const QString& degree : degrees) {
                    names << Spelled(tonic, degree);
                    markers << kMarkers.at(degree);
                }
                const Shown shown = ShownFor(compositions[r], intervals[r], key, flats);
                EXPECT_EQ(shown.names.join(u' '), names.join(u' '))
                    << tonic.toStdString() << " " << rowNames[r];
                EXPECT_EQ(shown.markers.join(u' '), markers.join(u' ')) << rowNames[r];
            }
        }
    }
}

QString ShownNames(std::string_view chordOrScale, bool chord, int key, bool flats)
{
    // The scale and chord tables count their rows apart: one call for either kind.
    const auto shown = [&](const auto& names, const auto& compositions, const auto& intervals) {
        const auto row
            = static_cast<std::size_t>(std::find(names.begin(), names.end(), chordOrScale) - names.begin());
        return ShownFor(compositions[row], intervals[row], key, flats).names.join(u' ');
    };
    return chord ? shown(Commun::TabChordName, Commun::TabChordComposition, Commun::TabChordIntervals)
                 : shown(Commun::TabScaleName, Commun::TabScaleComposition, Commun::TabScaleIntervals);
}

} // namespace

TEST(DegreeSpelling, EveryScaleInEveryKeyAndSpelling)
{
    ExpectEveryKeyAndSpelling(kScaleDegrees, Commun::TabScaleName, Commun::TabScaleComposition,
                              Commun::TabScaleIntervals);
}

TEST(DegreeSpelling, EveryChordInEveryKeyAndSpelling)
{
    ExpectEveryKeyAndSpelling(kChordDegrees, Commun::TabChordName, Commun::TabChordComposition,
                              Commun::TabChordIntervals);
}

// The rows that the key's twelve names misspell, written out note by note.
TEST(DegreeSpelling, NotesThatOnlyTheirDegreeNamesRightly)
{
    struct Case {
        std::string_view row;
        bool chord;
        int key;
        bool flats;
        const char* names;
    };
    const Case cases[] = {
        {"dim", true, 0, false, "C E♭ G♭"},
        {"dim7", true, 0, false, "C E♭ G♭ B♭♭"},
        {"aug", true, 0, true, "C E G♯"},
        {"#5", true, 0, false, "C E G♯ B♭"},
        {"#9", true, 0, false, "C E G B♭ D♯"},
        {"b5", true, 0, false, "C E G♭ B♭"},
        {"m7b5", true, 0, false, "C E♭ G♭ B♭"},
        {"Locrian", false, 0, false, "C D♭ E♭ F G♭ A♭ B♭"},
        {"Locrian", false, 1, false, "C♯ D E F♯ G A B"},
        {"m7b5", true, 1, false, "C♯ E G B"},
        {"dim", true, 1, false, "C♯ E G"},
        {"aug", true, 1, false, "C♯ E♯ G♯♯"},
        {"Locrian", false, 8, true, "A♭ B♭♭ C♭ D♭ E♭♭ F♭ G♭"},
        {"dim7", true, 6, true, "G♭ B♭♭ D♭♭ F♭♭"},
        {"Whole Tone", false, 10, false, "A♯ B♯ C♯♯ D♯♯ E♯♯ F♯♯♯"},
        {"Augmented", false, 0, false, "C D♯ E G G♯ B"},
        {"Pentatonic Blues", false, 9, false, "A C D E♭ E G"},
        {"Octatonic (W-H)", false, 0, false, "C D E♭ F G♭ A♭ A B"},
        {"Diminished (W-T) Altered", false, 0, false, "C D♭ E♭ E G♭ A♭ B♭"},
        // Rows the key's names already spelled keep those names.
        {"Aeolian (Natural Minor)", false, 9, false, "A B C D E F G"},
        {"Chromatic", false, 1, true, "D♭ E♭♭ E♭ F♭ F G♭ G A♭ B♭♭ B♭ C♭ C"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ShownNames(c.row, c.chord, c.key, c.flats), QString::fromUtf8(c.names))
            << c.row << " in " << c.key;
}

// Notes the row gives no interval (the custom ticks) keep the key's names and today's markers.
TEST(DegreeSpelling, NotesWithoutAnIntervalKeepTheKeysNames)
{
    const auto spelled = [](int i) { return QStringLiteral("n%1").arg(i); };
    const std::array<int, 12> none{};
    EXPECT_EQ(hv::NoteTitle(1, 6, 0, {1, 7}, none, spelled), "n6");
    EXPECT_EQ(hv::NoteTitle(2, 6, 0, {1, 7}, none, spelled), "A4");
    EXPECT_EQ(hv::NoteTitle(2, 8, 0, {1, 9}, none, spelled), "A5");
    // The tonic is the key list's name even where the row's numbers are given.
    const std::array<int, 12> dim = hv::DegreeNumbersOf("P1,m3,d5");
    EXPECT_EQ(hv::NoteTitle(1, 1, 1, {1, 4, 7}, dim, spelled), "n0");
    // A tonic name that is no note leaves the key's names in place.
    EXPECT_EQ(hv::NoteTitle(1, 7, 1, {1, 4, 7}, dim, spelled), "n6");
}
