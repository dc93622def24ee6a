// The settings object: every persisted or derived setting of the application, with the
// value it holds at launch, before the settings file is loaded. The application object owns
// one; code that needs settings is handed a Prefs& (or the values), never a global.
//
// Colours are QColor holding an opaque 24-bit RGB value (alpha is always 255 and is never
// stored). Write them as QColor(0xRRGGBB) or hv::RgbColor(0xRRGGBB).
#pragma once

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QString>

#include <cstdint>

namespace hv {

// A 24-bit &hRRGGBB value as a colour.
inline QColor RgbColor(std::uint32_t rrggbb)
{
    return QColor::fromRgb(static_cast<QRgb>(rrggbb & 0xFFFFFFu));
}

// The colour's 24 bits &hRRGGBB, the form in which colours are compared and stored.
inline std::uint32_t RgbValue(const QColor& colour)
{
    return static_cast<std::uint32_t>(colour.rgb()) & 0xFFFFFFu;
}

} // namespace hv

struct Prefs {
    // Persisted in table Prefs, in the order of its columns 2 to 31. Stored settings keep the
    // names they have always had: "Vib" in one means the mallet layout.
    QList<QColor> Pref_TabColor; // degree colours, index 0 to 12 (13 once loaded)
    qint32 Pref_Instrument = 0; // General MIDI program, counted from 1
    qint32 Pref_NoteShape = 0; // 0 rounded rectangle, 1 plain rectangle
    QString Pref_NoteFont; // font of the text inside note markers
    qint32 Pref_NoteFontSize = 0;
    QColor Pref_SelectionColor = hv::RgbColor(0x000000);
    qint32 Pref_Volume = 0; // velocity 0 to 127
    qint32 Pref_WinHeight = 0; // main window size; 0 means its minimum
    qint32 Pref_WinWidth = 0;
    bool Pref_AutoUpdate = false;
    QDateTime Pref_LastDayCheck; // invalid (null) means never checked
    bool Pref_UseQT = false; // kept only so it is written back unchanged
    bool Pref_UseDrumKit = false; // metronome: drum kit, else woodblock
    qint32 Pref_FirstBeatSound = 0; // row of the 48-row percussion list
    qint32 Pref_OtherBeatSound = 0;
    qint32 Pref_LastUsedBPM = 60;
    qint32 Pref_NbOctave = 0;
    qint32 Pref_FirstMidiNote = 0; // piano: key n sounds note n + this
    bool Pref_ShowNote = false;
    bool Pref_ShowKeyNumber = false;
    QString Pref_HVFont; // font of the key labels
    qint32 Pref_HVFontSize = 0;
    bool Pref_MD_LoadMidiDeviceOnLaunch = false;
    qint32 Pref_MD_LastMidiDeviceUsed = 0; // -1 for none
    QColor Pref_HVBackGroundColor = hv::RgbColor(0x000000);
    QColor Pref_VibHVKeyColor = hv::RgbColor(0x000000);
    qint32 Pref_VibHVKeyWood = 0; // row of the wood texture of the mallet bars
    qint32 Pref_HVDIsplay = 0; // 0 piano, 1 mallet percussion
    qint32 Pref_VibFirstMidiNote = 0; // first MIDI note of the mallet layout
    qint32 Pref_VibKeyUseWoodOrColor = 0; // 0 wood texture, 1 plain colour

    // Persisted in table Interface.
    bool Pref_Interface_WithBackGround = false;
    bool Pref_Interface_WithAlternate = false;
    QColor Pref_Interface_Window_Background_Color = hv::RgbColor(0x000000);
    QColor Pref_Interface_List_Alternate_Color = hv::RgbColor(0x000000);

    // Derived by FirstMidiNoteManager::ComputeSettings after every load; never stored.
    bool Pref_MalletDisplayAsAPiano = false;
    qint32 HV_MalletStartingOctave = 0;
    qint32 HV_PianoStartingOctave = 0;

    // Not stored: the main window's place comes from the window-position table.
    qint32 Pref_WinTop = 0;
    qint32 Pref_WinLeft = 0;

    bool operator==(const Prefs&) const = default;
};

namespace hv {

// Every value a new settings file holds once created and brought to the current version:
// the first rows, the migrations' first values and the fallbacks of the load. Settings that
// are derived or not stored keep their built-in values here.
const Prefs& FactorySettings();

// Factory values (hv::FactorySettings) of the display and sound settings: the degree colours (exactly 13) and
// the instrument, marker, velocity, octave, first-key and key-label settings. Touches
// nothing else; the other first values of a new settings file are set when it is created.
// Formerly GuitarModule::Pref_DefaultValues.
void ResetDisplayAndSoundSettings(Prefs& prefs);

} // namespace hv
