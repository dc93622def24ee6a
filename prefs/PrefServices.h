// What the preferences dialog works with: the settings, the first-key tables, the metronome
// voice (absent when the application runs without sound), the installed font families and
// whether this build has an update check.
#pragma once

#include <QStringList>

class FirstMidiNoteManager;
class DrumKitMidi;
struct Prefs;

// The metronome voice as the dialog drives it: switched live by the voice buttons, put back
// from the settings when the dialog ends, and the drum-sound preview.
class MetronomeVoice {
public:
    virtual ~MetronomeVoice() = default;
    virtual void InitStandardMetro() = 0;
    virtual void InitMacDrumKit() = 0;
    virtual void ApplyAppSettings() = 0;
    // One drum-kit key, whichever voice is selected; the voice stays as it was.
    virtual void PlayPreview(int percussionKey, int velocity) = 0;
};

// The application's own metronome voice.
class DrumKitVoice : public MetronomeVoice {
public:
    explicit DrumKitVoice(DrumKitMidi& kit) : kit_(kit) { }
    void InitStandardMetro() override;
    void InitMacDrumKit() override;
    void ApplyAppSettings() override;
    void PlayPreview(int percussionKey, int velocity) override;

private:
    DrumKitMidi& kit_;
};

struct PrefServices {
    Prefs& prefs;
    const FirstMidiNoteManager& firstNotes;
    MetronomeVoice* metronome = nullptr;
    QStringList fontFamilies; // every installed family, in the system's order
    bool runningFromAppStore = false; // such a build has no update check
};
