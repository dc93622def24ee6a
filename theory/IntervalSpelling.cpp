/*
 * Converts interval names to numbers and semitones, and turns those back into note names and
 * marker texts. Everything rests on one comparison: the semitones asked for against those of the
 * natural letter or of the major or perfect interval, with the difference written as signs or as a
 * quality. DegreeNumbersOf prepares a lookup by pitch class, whose entries have the form that
 * SpellDegree and IntervalMarker take as their number.
 */
#include "theory/IntervalSpelling.h"

#include "theory/DegreeList.h"
#include "theory/NoteSpelling.h"
#include "theory/Numbers.h"

namespace hv {

namespace {

constexpr std::string_view kLetters = "CDEFGAB";
// Semitones of the natural letters above C, and of the major and perfect intervals by number - 1.
constexpr std::array<int, 7> kNaturalSemitones{0, 2, 4, 5, 7, 9, 11};

int Reduced(int number)
{
    // Subtracting 1 first makes the octave wrap correctly: 8 becomes 1 and 9 becomes 2.
    return Mod(number - 1, 7) + 1;
}

bool IsPerfectClass(int reducedNumber)
{
    return reducedNumber == 1 || reducedNumber == 4 || reducedNumber == 5;
}

int MajorOrPerfectSemitones(int number)
{
    // A ninth is a second plus one octave: 2 + 8 / 7 * 12 = 14, with integer division.
    return kNaturalSemitones[static_cast<std::size_t>(Reduced(number) - 1)] + (number - 1) / 7 * 12;
}

// A pitch-class difference read as the smallest alteration: -6 to +5.
int Alteration(int difference)
{
    const int d = Mod12(difference);
    return d > 6 ? d - 12 : d;
}

std::string Repeated(std::string_view sign, int times)
{
    std::string text;
    for (int i = 0; i < times; ++i)
        text += sign;
    return text;
}

} // namespace

std::optional<Interval> ParseInterval(std::string_view text)
{
    const auto digits = text.find_first_of("0123456789");
    // Rejecting a leading digit also keeps quality from being empty, which the search for anything
    // but 'A' below would accept as augmented.
    if (digits == 0 || digits == std::string_view::npos)
        return std::nullopt;
    const std::string_view quality = text.substr(0, digits);
    int number = 0;
    for (const char c : text.substr(digits)) {
        // The limit is tested before multiplying, so number stays at 1009 or less and cannot
        // overflow.
        if (c < '0' || c > '9' || number > 100)
            return std::nullopt;
        number = number * 10 + (c - '0');
    }
    if (number < 1)
        return std::nullopt;
    const bool perfect = IsPerfectClass(Reduced(number));
    const int repeats = static_cast<int>(quality.size());
    int shift = 0;
    if (quality == (perfect ? "P" : "M"))
        shift = 0;
    else if (quality == "m" && !perfect)
        shift = -1;
    else if (quality.find_first_not_of('A') == std::string_view::npos)
        shift = repeats;
    else if (quality.find_first_not_of('d') == std::string_view::npos)
        shift = -repeats - (perfect ? 0 : 1);
    else
        return std::nullopt;
    return Interval{number, MajorOrPerfectSemitones(number) + shift};
}

DegreeNumbers DegreeNumbersOf(std::string_view intervals)
{
    DegreeNumbers numbers{};
    for (const std::string_view piece : SplitList(intervals)) {
        // When two intervals share a pitch class, the later one wins. M9 has 14 semitones and so
        // stores 2 at index 2.
        if (const auto interval = ParseInterval(piece))
            numbers[static_cast<std::size_t>(Mod12(interval->semitones))] = Reduced(interval->number);
    }
    return numbers;
}

std::string SpellDegree(std::string_view tonicName, int semitones, int number)
{
    const auto letter = tonicName.empty() ? std::string_view::npos : kLetters.find(tonicName[0]);
    if (letter == std::string_view::npos)
        return {};
    int tonic = kNaturalSemitones[letter];
    for (std::string_view signs = tonicName.substr(1); !signs.empty();) {
        if (signs.starts_with(kSharpSign)) {
            ++tonic;
            signs.remove_prefix(kSharpSign.size());
        } else if (signs.starts_with(kFlatSign)) {
            --tonic;
            signs.remove_prefix(kFlatSign.size());
        } else {
            return {};
        }
    }
    const std::size_t target = (letter + static_cast<std::size_t>(Reduced(number) - 1)) % kLetters.size();
    // For B♭ with 3 semitones and number 3, the tonic is 10 and the letter D is 2, so 10 + 3 - 2 =
    // 11 reads as -1 and gives D♭.
    const int alteration = Alteration(tonic + semitones - kNaturalSemitones[target]);
    return kLetters[target]
        + Repeated(alteration > 0 ? kSharpSign : kFlatSign, alteration > 0 ? alteration : -alteration);
}

std::string IntervalMarker(int semitones, int number)
{
    const int reduced = Reduced(number);
    // With 9 semitones and number 7 the shift is 9 - 11 = -2, which is "d7"; with 6 and number 4
    // it is +1, "A4".
    const int shift = Alteration(semitones - MajorOrPerfectSemitones(reduced));
    if (reduced == 1 && shift == 0)
        return "T";
    std::string quality;
    if (shift > 0)
        quality = Repeated("A", shift);
    else if (shift == -1 && !IsPerfectClass(reduced))
        quality = "m";
    else if (shift < 0)
        quality = Repeated("d", IsPerfectClass(reduced) ? -shift : -shift - 1);
    return quality + std::to_string(reduced);
}

} // namespace hv
