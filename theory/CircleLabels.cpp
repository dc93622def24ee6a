#include "theory/CircleLabels.h"

#include "theory/IntervalNames.h"
#include "theory/Numbers.h"

namespace hv {

namespace {

struct SignatureRow {
    // Unused places stay empty.
    std::array<std::string_view, 4> names;
    std::string_view signature;
};

// Every spelling a major key's name can take, with its signature. Enharmonic sharp keys beyond
// the usual ones show the signature of their flat-spelled equal ("D♯" gives "3b").
constexpr std::array<SignatureRow, 12> kSignatureRows{{
    {{"C", "B\u266F", "B#"}, "0"},
    {{"C#", "C\u266F", "D\u266D"}, "7# 5b"},
    {{"D", "C\u266F\u266F", "C##", "E\u266D\u266D"}, "2#"},
    {{"D#", "D\u266F", "E\u266D"}, "3b"},
    {{"E", "D\u266F\u266F", "D##", "F\u266D"}, "4#"},
    {{"F", "E#", "E\u266F"}, "1b"},
    {{"F#", "F\u266F", "G\u266D"}, "6# 6b"},
    {{"G", "F\u266F\u266F", "F##", "A\u266D\u266D"}, "1#"},
    {{"G#", "G\u266F", "A\u266D"}, "4b"},
    {{"A", "G\u266F\u266F", "G##", "B\u266D\u266D"}, "3#"},
    {{"A#", "A\u266F", "B\u266D"}, "2b"},
    {{"B", "C\u266D"}, "5#"},
}};

// Each pitch class as a major key is spelled by its own signature, its relative minor in the
// same spelling; only the two enharmonic keys (6 and 7 sharps or 6 and 5 flats) take a side.
struct CircleKeyRow {
    std::string_view sharpMajor;
    std::string_view sharpMinor;
    std::string_view flatMajor;
    std::string_view flatMinor;
};

constexpr std::array<CircleKeyRow, 12> kCircleKeyRows{{
    {"C", "Am", "C", "Am"},
    {"C\u266F", "A\u266Fm", "D\u266D", "B\u266Dm"},
    {"D", "Bm", "D", "Bm"},
    {"E\u266D", "Cm", "E\u266D", "Cm"},
    {"E", "C\u266Fm", "E", "C\u266Fm"},
    {"F", "Dm", "F", "Dm"},
    {"F\u266F", "D\u266Fm", "G\u266D", "E\u266Dm"},
    {"G", "Em", "G", "Em"},
    {"A\u266D", "Fm", "A\u266D", "Fm"},
    {"A", "F\u266Fm", "A", "F\u266Fm"},
    {"B\u266D", "Gm", "B\u266D", "Gm"},
    {"B", "G\u266Fm", "B", "G\u266Fm"},
}};

// The pitch class (the row) of a major key's name.
std::optional<int> PitchClassOfName(std::string_view name)
{
    for (std::size_t pitchClass = 0; pitchClass < kSignatureRows.size(); ++pitchClass) {
        for (std::string_view candidate : kSignatureRows[pitchClass].names) {
            if (!candidate.empty() && candidate == name)
                return static_cast<int>(pitchClass);
        }
    }
    return std::nullopt;
}

} // namespace

std::optional<std::string_view> KeySignatureOfName(std::string_view name)
{
    if (const auto pitchClass = PitchClassOfName(name))
        return kSignatureRows[static_cast<std::size_t>(*pitchClass)].signature;
    return std::nullopt;
}

CircleRingTexts CircleLabels(const std::array<std::string, 12>& keyNames, bool flats, int markerMode)
{
    CircleRingTexts rings;
    // Without a known key the rings of names and signatures keep their texts.
    const std::optional<int> key = PitchClassOfName(keyNames[0]);
    for (int k = 0; k < kCirclePositions; ++k) {
        const auto position = static_cast<std::size_t>(k);
        // Position k's note lies k fifths above the key.
        const int semitones = Mod12(7 * k);
        std::optional<std::string> major;
        std::string minor;
        if (k == 0) {
            // The key keeps its own name; its relative minor lies a major sixth above it.
            major = keyNames[0];
            minor = keyNames[9] + "m";
        } else if (key) {
            const CircleKeyRow& row = kCircleKeyRows[static_cast<std::size_t>(Mod12(*key + semitones))];
            major = std::string(flats ? row.flatMajor : row.sharpMajor);
            minor = std::string(flats ? row.flatMinor : row.sharpMinor);
        }
        if (major) {
            if (const auto signature = KeySignatureOfName(*major))
                rings.inner[position] = std::string(*signature);
        }
        switch (markerMode) {
        case kNoteNameMode:
            if (key) {
                rings.outer[position] = major;
                rings.middle[position] = minor;
            }
            break;
        case kIntervalNameMode:
            // The interval from the key to this position's own note.
            rings.outer[position] = std::string(kIntervalNames[static_cast<std::size_t>(semitones)]);
            break;
        case kOrderNumberMode:
            rings.outer[position] = std::to_string(k + 1);
            break;
        default:
            break;
        }
    }
    return rings;
}

} // namespace hv
