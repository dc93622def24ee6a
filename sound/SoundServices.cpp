/*
 * Builds the synthesiser, then the metronome voice and MIDI input on it, and forwards the launch
 * and quit steps to them.
 */
#include "sound/SoundServices.h"

#include "settings/Prefs.h"

// Initialisation follows the header's declaration order, so engine_ must stay declared before the
// two members built from *engine_.
SoundServices::SoundServices(Prefs& prefs, SoundEngine::Output output,
                             Midi_Framework::BackendFactory midiBackend, SoundEngine::Loading loading)
    : prefs_(prefs), engine_(std::make_unique<SoundEngine>(output, nullptr, loading)),
      drumKit_(std::make_unique<DrumKitMidi>(*engine_, prefs)),
      midi_(std::make_unique<Midi_Framework>(prefs, *engine_, std::move(midiBackend)))
{
}

SoundServices::~SoundServices()
{
    midi_.reset();
    drumKit_.reset();
    engine_.reset();
}

void SoundServices::InitMetronomeVoice()
{
    drumKit_->Init();
}

void SoundServices::StartMidiIfAsked()
{
    // Read at this call, not at construction, so settings loaded in between count.
    if (prefs_.Pref_MD_LoadMidiDeviceOnLaunch)
        midi_->MD_Init();
}

void SoundServices::CloseMidi()
{
    midi_->MD_Close();
}

void SoundServices::CloseMetronomeVoice()
{
    drumKit_->Close();
}
