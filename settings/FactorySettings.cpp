// The one table of factory settings. Creation, the migrations, the load's fallbacks and the
// windows all read it; no factory value is written anywhere else.
#include "settings/Prefs.h"

#include <array>

namespace hv {

namespace {

// Begins with a default Prefs and overwrites fields one by one, so a field with no line here, such
// as Pref_WinTop, keeps its initialiser from the struct.
Prefs MakeFactorySettings()
{
    Prefs p;
    static constexpr std::array<std::uint32_t, 13> kDegreeColours = {
        0x000000, 0xFF0000, 0xFF0080, 0xFF6FCF, 0xCC66FF, 0x6666FF, 0x0000FF,
        0xFF8000, 0xFFFF00, 0xFFCC66, 0xCCCCCC, 0x666666, 0x804000,
    };
    // The list is empty at this point, so appending gives exactly 13 entries, indices 0 to 12.
    for (const std::uint32_t rgb : kDegreeColours)
        p.Pref_TabColor.append(RgbColor(rgb));
    p.Pref_Instrument = 1;
    p.Pref_NoteShape = 0;
    p.Pref_NoteFont = QStringLiteral("System");
    p.Pref_NoteFontSize = 12;
    p.Pref_SelectionColor = RgbColor(0xFA0000);
    p.Pref_Volume = 100;
    p.Pref_WinHeight = 0;
    p.Pref_WinWidth = 0;
    p.Pref_AutoUpdate = true;
    p.Pref_LastDayCheck = QDateTime(); // no update check made yet
    p.Pref_UseQT = false;
    p.Pref_UseDrumKit = false;
    p.Pref_FirstBeatSound = 15;
    p.Pref_OtherBeatSound = 41;
    p.Pref_LastUsedBPM = 60;
    p.Pref_NbOctave = 2;
    // The C1 row of the piano table: ComputeSettings turns it into starting octave 1.
    p.Pref_FirstMidiNote = 35;
    p.Pref_ShowNote = true;
    p.Pref_ShowKeyNumber = true;
    p.Pref_HVFont = QStringLiteral("System");
    p.Pref_HVFontSize = 11;
    // Update101 writes this value and the next into row 1, so a change here does not reach files
    // already stamped 101 or later.
    p.Pref_MD_LoadMidiDeviceOnLaunch = true;
    p.Pref_MD_LastMidiDeviceUsed = -1;
    p.Pref_HVBackGroundColor = RgbColor(0xE6E6E6);
    p.Pref_VibHVKeyColor = RgbColor(0xFFFFFF);
    p.Pref_VibHVKeyWood = 6;
    p.Pref_HVDIsplay = 0;
    // The F1 row of the mallet table, so a new file starts with the bars in F order, at octave 1.
    p.Pref_VibFirstMidiNote = 40;
    p.Pref_VibKeyUseWoodOrColor = 0;
    p.Pref_Interface_WithBackGround = true;
    p.Pref_Interface_WithAlternate = true;
    p.Pref_Interface_Window_Background_Color = RgbColor(0xD3EBFC);
    p.Pref_Interface_List_Alternate_Color = RgbColor(0xF0F0F0);
    return p;
}

} // namespace

const Prefs& FactorySettings()
{
    // Built on the first call and kept until the program ends, so callers may hold the reference,
    // and code running during static initialisation still gets a complete object.
    static const Prefs factory = MakeFactorySettings();
    return factory;
}

void ResetDisplayAndSoundSettings(Prefs& prefs)
{
    // The colour list is assigned whole, not appended to, so repeated resets still leave 13
    // colours.
    const Prefs& f = hv::FactorySettings();
    prefs.Pref_TabColor = f.Pref_TabColor;
    prefs.Pref_Instrument = f.Pref_Instrument;
    prefs.Pref_NoteShape = f.Pref_NoteShape;
    prefs.Pref_NoteFont = f.Pref_NoteFont;
    prefs.Pref_NoteFontSize = f.Pref_NoteFontSize;
    prefs.Pref_SelectionColor = f.Pref_SelectionColor;
    prefs.Pref_Volume = f.Pref_Volume;
    prefs.Pref_NbOctave = f.Pref_NbOctave;
    prefs.Pref_FirstMidiNote = f.Pref_FirstMidiNote;
    prefs.Pref_ShowNote = f.Pref_ShowNote;
    prefs.Pref_ShowKeyNumber = f.Pref_ShowKeyNumber;
    prefs.Pref_HVFont = f.Pref_HVFont;
    prefs.Pref_HVFontSize = f.Pref_HVFontSize;
}

} // namespace hv
