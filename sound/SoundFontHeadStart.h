// The launch's soundfont load, begun first thing in main: the font is read and prepared on a thread
// of its own in a synthesiser made only to hold it, beside the start of Qt, the X connection, the
// settings file and the JACK client's open. The engine's synthesiser, made once the output's rate
// is known, takes the loaded font over instead of reading the file again.
#pragma once

#include <QString>

#include <optional>

struct _fluid_synth_t;

namespace hv {

enum class ReadSamples { AtOnce, WhenAsked };

// Begins loading the soundfont at path (once a process; an empty path begins nothing). With
// WhenAsked the font's headers are read at once and its sample data, most of the file, once
// ReadSoundFontSamples is called (the launch's window is shown) or the load is cancelled.
void StartSoundFontLoad(const QString& path, ReadSamples read = ReadSamples::AtOnce);
void ReadSoundFontSamples();

// Waits for the load begun for path to end and hands the font to synth: its id there, or -1 when
// the load failed or was cancelled. Nothing when no load was begun for path or it was taken
// already: the caller loads the file itself.
std::optional<int> TakeSoundFont(_fluid_synth_t* synth, const QString& path);

// Stops a load that nobody has taken yet at its next piece of the file (the engine goes, or the
// process ends): a waiting TakeSoundFont then gets -1.
void CancelSoundFontLoad();

} // namespace hv
