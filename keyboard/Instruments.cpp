/*
 * Answers lookups from one constant table by linear search, from name to program or from program
 * to row, so that the popup order and both lookups agree.
 */
#include "keyboard/Instruments.h"

#include <array>

namespace hv {
namespace {

struct InstrumentRowEntry {
    const char* name;
    int program;
};

// The array index is the popup row. Programs are not in ascending order: Vibraphone has program 12
// but stands in row 11, so InstrumentRow(12) returns 11.
constexpr std::array<InstrumentRowEntry, 16> kInstruments{{
    {"Acoustic Grand Piano", 1},
    {"Bright Acoustic Piano", 2},
    {"Electric Grand Piano", 3},
    {"Honky-tonk Piano", 4},
    {"Rhodes Piano", 5},
    {"Chorused Piano", 6},
    {"Draw Organ", 17},
    {"Percussive Organ", 18},
    {"Rock Organ", 19},
    {"Church Organ", 20},
    {"Reed Organ", 21},
    {"Vibraphone", 12},
    {"Marimba", 13},
    {"Xylophone", 14},
    {"Tubular bells", 15},
    {"Accordion", 22},
}};

} // namespace

QStringList InstrumentNames()
{
    QStringList names;
    for (const InstrumentRowEntry& row : kInstruments)
        names.append(QString::fromLatin1(row.name));
    return names;
}

int InstrumentProgram(const QString& name)
{
    for (const InstrumentRowEntry& row : kInstruments) {
        // The match is exact, including upper and lower case.
        if (name == QLatin1String(row.name))
            return row.program;
    }
    return -1;
}

int InstrumentRow(int program)
{
    for (std::size_t i = 0; i < kInstruments.size(); ++i) {
        if (kInstruments[i].program == program)
            return static_cast<int>(i);
    }
    return -1;
}

} // namespace hv
