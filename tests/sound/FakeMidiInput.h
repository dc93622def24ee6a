// MIDI input over the stand-in service with one source "Keys", opened as at launch, on an
// offline synthesiser.
#pragma once

#include "FakeMidiBackend.h"

#include "settings/Prefs.h"
#include "sound/Midi_Framework.h"
#include "sound/SoundEngine.h"

#include <memory>

struct FakeMidiInput {
    FakeMidiInput()
    {
        world.sources = {"Keys"};
        midi.MD_Init();
    }
    SoundEngine engine{SoundEngine::Output::Offline};
    Prefs prefs;
    FakeMidiWorld world;
    Midi_Framework midi{prefs, engine, [this] { return std::make_unique<FakeMidiBackend>(world); }};
};
