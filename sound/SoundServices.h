// What the application object owns of sound and MIDI for the whole run: the synthesiser,
// the metronome voice and MIDI input, with the steps the launch and the quit call in order.
// Torn down in reverse: MIDI input and the metronome voice go before the synthesiser.
#pragma once

#include "sound/DrumKitMidi.h"
#include "sound/Midi_Framework.h"
#include "sound/SoundEngine.h"

#include <memory>

struct Prefs;

class SoundServices {
public:
    // Opens the synthesiser at once (or runs silent; the engine says so once, through its
    // silentNotice signal). prefs must outlive the services.
    // loading InBackground lets the launch show its window while the soundfont loads.
    explicit SoundServices(Prefs& prefs, SoundEngine::Output output = SoundEngine::Output::Audio,
                           Midi_Framework::BackendFactory midiBackend = {},
                           SoundEngine::Loading loading = SoundEngine::Loading::AtOnce);
    ~SoundServices();

    SoundEngine& Engine() { return *engine_; }
    DrumKitMidi& Metronome() { return *drumKit_; }
    Midi_Framework& Midi() { return *midi_; }

    // Launch, once the settings are loaded and the tables filled: the metronome voice of the
    // settings, then MIDI input when Pref_MD_LoadMidiDeviceOnLaunch asks for it.
    void InitMetronomeVoice();
    void StartMidiIfAsked();

    // Quit, before the settings are written: remembers the MIDI source in use (the stored
    // one stays when MIDI input was not opened in this run).
    void CloseMidi();
    // Quit, after the settings are written.
    void CloseMetronomeVoice();

private:
    Prefs& prefs_;
    std::unique_ptr<SoundEngine> engine_;
    std::unique_ptr<DrumKitMidi> drumKit_;
    std::unique_ptr<Midi_Framework> midi_;
};
