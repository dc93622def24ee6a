/*
 * Puts the display and sound settings of a Prefs object back to fixed values held here as
 * literals, not read from hv::FactorySettings, and leaves other fields, such as the window size
 * and metronome sounds, as they were.
 */
#include "settings/Prefs.h"

#include <array>

namespace GuitarModule {

void Pref_DefaultValues(Prefs& prefs)
{
    static constexpr std::array<std::uint32_t, 13> kDegreeColours = {
        0x000000, 0xFF0000, 0xFF0080, 0xFF6FCF, 0xCC66FF, 0x6666FF, 0x0000FF,
        0xFF8000, 0xFFFF00, 0xFFCC66, 0xCCCCCC, 0x666666, 0x804000,
    };
    // The loop appends, so without this a list of 13 colours would grow to 26.
    prefs.Pref_TabColor.clear();
    for (const std::uint32_t rgb : kDegreeColours)
        prefs.Pref_TabColor.append(hv::RgbColor(rgb));
    prefs.Pref_Instrument = 1;
    prefs.Pref_NoteShape = 0;
    prefs.Pref_NoteFont = QStringLiteral("System");
    prefs.Pref_NoteFontSize = 12;
    prefs.Pref_SelectionColor = hv::RgbColor(0xFA0000);
    prefs.Pref_Volume = 100;
    prefs.Pref_NbOctave = 2;
    prefs.Pref_FirstMidiNote = 35;
    prefs.Pref_ShowNote = true;
    prefs.Pref_ShowKeyNumber = true;
    prefs.Pref_HVFont = QStringLiteral("System");
    prefs.Pref_HVFontSize = 11;
}

} // namespace GuitarModule
