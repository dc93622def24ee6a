// The metronome voice: a woodblock (General MIDI program 116, notes 60 and 72) or the General
// MIDI drum kit with the percussion sounds chosen in the settings; also the drum-sound preview
// of the preferences window and the list of the 48 percussion names for its popups.
#pragma once

#include <QString>
#include <QStringList>

#include <memory>

class NotePlayer;
class SoundEngine;
struct Prefs;

class DrumKitMidi {
public:
    static constexpr int kWoodblock = 116;
    static constexpr int kFirstPercussionKey = 35;

    // Reads the metronome settings of prefs at each call (on the GUI thread only); both must
    // outlive the voice.
    DrumKitMidi(SoundEngine& engine, const Prefs& prefs);
    ~DrumKitMidi();

    // Start-up: fills the percussion list once and selects the voice of the settings.
    void Init();
    // Quit: nothing to release before the program ends.
    void Close() { }

    // One click (previewNote 0): the first-beat or other-beat sound of the voice in use.
    // A non-zero previewNote plays that drum-kit key once and leaves the voice as it was.
    void PlayNote(bool firstBeat, int velocity, int previewNote);
    // What a click queued ahead sounds on: the voice's channel (leased now if none is held)
    // and the key of a first-beat or other-beat click. Read on the GUI thread and handed to
    // whatever queues the clicks, which never reads the settings itself.
    int ClickChannel();
    int ClickKey(bool firstBeat) const;

    void InitStandardMetro();
    void InitMacDrumKit();
    // Selects the voice from Pref_UseDrumKit.
    void ApplyAppSettings();

    void LoadDrumKitInstruments();
    void InitNotePlayer();

    // The percussion names loaded by Init (none before), for a popup to list: row r names
    // key r + 35.
    const QStringList& TabDrumKitInstrument() const { return tabDrumKitInstrument_; }
    NotePlayer* DrumNotePlayer() const { return player_.get(); }

    // The 48 General MIDI percussion names, key 35 first.
    static const QStringList& PercussionNames();

private:
    SoundEngine& engine_;
    const Prefs& prefs_;
    std::unique_ptr<NotePlayer> player_;
    QStringList tabDrumKitInstrument_;
};
