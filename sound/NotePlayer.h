// A non-visual player of General MIDI notes on the application's synthesiser. Each player
// leases its own channel from the engine, so its instrument does not change another's.
#pragma once

#include <QObject>

#include <array>

class SoundEngine;

class NotePlayer : public QObject {
    Q_OBJECT
public:
    explicit NotePlayer(SoundEngine& engine, QObject* parent = nullptr);
    ~NotePlayer() override;

    // General MIDI program counted from 1 (1 is "Acoustic Grand Piano"), or
    // SoundEngine::kDrumKit (16385), on which a note number picks a percussion sound.
    int Instrument() const { return instrument_; }
    void SetInstrument(int instrument);

    // A non-zero velocity (at most 127) starts the note on the current instrument;
    // velocity 0 ends it.
    virtual void PlayNote(int note, int velocity);

    // Dry: no reverb or chorus on the player's channel while it holds it.
    void SetDry(bool dry);

    // Ends every note this player started and has not ended yet.
    void StopAll();

    // Raises Event_Close and gives the channel back. The player may be played again
    // afterwards: it then leases a channel anew.
    void Close();

    // The channel leased now, -1 while the player holds none.
    int Channel() const { return channel_; }
    // The channel the player's notes sound on, leased (with its instrument) now if none is
    // held: for notes queued ahead of time on that channel.
    int PlayingChannel();

signals:
    void closed();

protected:
    virtual void Event_Close() { }
    SoundEngine& Engine() { return engine_; }

private:
    void EnsureChannel();
    void ReleaseChannel();

    SoundEngine& engine_;
    int instrument_ = 1;
    int channel_ = -1;
    bool dry_ = false;
    // Channel each sounding note was started on, so that its note-off reaches it even
    // after the instrument (and with it the channel) changed.
    std::array<signed char, 128> noteChannel_;
};
