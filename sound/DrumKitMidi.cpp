#include "sound/DrumKitMidi.h"

#include "settings/Prefs.h"
#include "sound/NotePlayer.h"
#include "sound/SoundEngine.h"

const QStringList& DrumKitMidi::PercussionNames()
{
    // Names as the application has always shown them ("Crash Symbol 2" included).
    static const QStringList kNames = {
        "Acoustic Bass Drum",
        "Bass Drum 1",
        "Side Stick",
        "Acoustic Snare",
        "Hand Clap",
        "Electric Snare",
        "Low Floor Tom",
        "Closed Hi-Hat",
        "High Floor Tom",
        "Pedal Hi-Hat",
        "Low Tom",
        "Open Hi-Hat",
        "Low-Mid Tom",
        "Hi-Mid Tom",
        "Crash Cymbal 1",
        "High Tom",
        "Ride Cymbal 1",
        "Chinese Cymbal",
        "Ride Bell",
        "Tambourine",
        "Splash Cymbal",
        "Cowbell",
        "Crash Symbol 2",
        "Vibraslap",
        "Ride Cymbal 2",
        "Hi Bongo",
        "Low Bongo",
        "Mute Hi Conga",
        "Open Hi Conga",
        "Low Conga",
        "High Timbale",
        "Low Timbale",
        "High Agogo",
        "Low Agogo",
        "Cabasa",
        "Maracas",
        "Short Whistle",
        "Long Whistle",
        "Short Guiro",
        "Long Guiro",
        "Claves",
        "Hi Wood Block",
        "Low Wood Block",
        "Mute Cuica",
        "Open Cuica",
        "Mute Triangle",
        "Open Triangle",
        "Shaker",
    };
    return kNames;
}

DrumKitMidi::DrumKitMidi(SoundEngine& engine, const Prefs& prefs) : engine_(engine), prefs_(prefs) { }

DrumKitMidi::~DrumKitMidi() = default;

void DrumKitMidi::Init()
{
    if (tabDrumKitInstrument_.isEmpty())
        LoadDrumKitInstruments();
    if (prefs_.Pref_UseDrumKit) {
        InitNotePlayer();
        player_->SetInstrument(SoundEngine::kDrumKit);
    } else {
        InitStandardMetro();
    }
}

void DrumKitMidi::LoadDrumKitInstruments()
{
    tabDrumKitInstrument_ += PercussionNames();
}

void DrumKitMidi::InitNotePlayer()
{
    if (player_)
        return;
    player_ = std::make_unique<NotePlayer>(engine_);
    // A click is heard once: the reverb would repeat it as a softer tick some 60 ms later.
    player_->SetDry(true);
}

void DrumKitMidi::InitStandardMetro()
{
    InitNotePlayer();
    player_->SetInstrument(kWoodblock);
}

void DrumKitMidi::InitMacDrumKit()
{
    InitNotePlayer();
    player_->SetInstrument(SoundEngine::kDrumKit);
}

void DrumKitMidi::ApplyAppSettings()
{
    if (prefs_.Pref_UseDrumKit)
        InitMacDrumKit();
    else
        InitStandardMetro();
}

void DrumKitMidi::PlayNote(bool firstBeat, int velocity, int previewNote)
{
    // Start-up runs Init before any window that clicks exists; a voice is made here only
    // if a caller came first.
    InitNotePlayer();
    if (previewNote != 0) {
        const int kept = player_->Instrument();
        player_->SetInstrument(SoundEngine::kDrumKit);
        player_->PlayNote(previewNote, velocity);
        player_->SetInstrument(kept);
        return;
    }
    // Clicks are single note starts left to die away: no note-off is ever sent.
    player_->PlayNote(ClickKey(firstBeat), velocity);
}

int DrumKitMidi::ClickChannel()
{
    InitNotePlayer();
    return player_->PlayingChannel();
}

int DrumKitMidi::ClickKey(bool firstBeat) const
{
    if (prefs_.Pref_UseDrumKit)
        return (firstBeat ? prefs_.Pref_FirstBeatSound : prefs_.Pref_OtherBeatSound) + kFirstPercussionKey;
    return firstBeat ? 60 : 72;
}
