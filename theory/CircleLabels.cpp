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
constexpr std::array<SignatureRow, 12> kSignatureRows { {
    { { "C", "B\u266F", "B#" }, "0" },
    { { "C#", "C\u266F", "D\u266D" }, "7# 5b" },
    { { "D", "C\u266F\u266F", "C##", "E\u266D\u266D" }, "2#" },
    { { "D#", "D\u266F", "E\u266D" }, "3b" },
    { { "E", "D\u266F\u266F", "D##", "F\u266D" }, "4#" },
    { { "F", "E#", "E\u266F" }, "1b" },
    { { "F#", "F\u266F", "G\u266D" }, "6# 6b" },
    { { "G", "F\u266F\u266F", "F##", "A\u266D\u266D" }, "1#" },
    { { "G#", "G\u266F", "A\u266D" }, "4b" },
    { { "A", "G\u266F\u266F", "G##", "B\u266D\u266D" }, "3#" },
    { { "A#", "A\u266F", "B\u266D" }, "2b" },
    { { "B", "C\u266D" }, "5#" },
} };

} // namespace

std::optional<std::string_view> KeySignatureOfName(std::string_view name)
{
    for (const SignatureRow& row : kSignatureRows) {
        for (std::string_view candidate : row.names) {
            if (!candidate.empty() && candidate == name)
                return row.signature;
        }
    }
    return std::nullopt;
}

CircleRingTexts CircleLabels(const std::array<std::string, 12>& keyNames, int markerMode)
{
    CircleRingTexts rings;
    for (int k = 0; k < kCirclePositions; ++k) {
        const auto position = static_cast<std::size_t>(k);
        // Position k's note lies k fifths above the key.
        const int semitones = Mod12(7 * k);
        const std::string& name = keyNames[static_cast<std::size_t>(semitones)];
        if (const auto signature = KeySignatureOfName(name))
            rings.inner[position] = std::string(*signature);
        switch (markerMode) {
        case kNoteNameMode:
            rings.outer[position] = name;
            // The relative minor lies a major sixth above its major key.
            rings.middle[position] = keyNames[static_cast<std::size_t>(Mod12(semitones + 9))] + "m";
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
