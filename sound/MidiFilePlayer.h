// Plays a standard MIDI file through FluidSynth's own file player on the engine's synthesiser,
// so that a MIDI favourite sounds with the application's soundfont. The file borrows every
// channel while it plays; when it ends or is unloaded the channels get back the instruments
// that the engine's players had chosen.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QTimer>

#include <array>
#include <atomic>
#include <memory>

class SoundEngine;
struct _fluid_player_t;
struct _fluid_midi_event_t;

class MidiFilePlayer : public QObject {
    Q_OBJECT
public:
    explicit MidiFilePlayer(SoundEngine& engine, QObject* parent = nullptr);
    ~MidiFilePlayer() override;

    // True when data begins like a standard MIDI file (its header chunk).
    static bool IsStandardMidi(const QByteArray& data) { return data.startsWith("MThd"); }

    // Reads the whole file now; false (and nothing loaded) when it cannot be read or is not a
    // standard MIDI file.
    bool Load(const QString& path);
    void Unload();
    bool IsLoaded() const { return !data_.isEmpty(); }

    // Starts where a pause left off, or from the beginning.
    void Play();
    void Pause();
    bool IsPlaying() const { return playing_; }

    // Takes effect at once, also while playing: off lets the current pass be the last.
    void SetLoop(bool loop);
    // 0 to 127: scales the file's own channel volumes by volume / 127.
    void SetVolume(int volume);

    // How often the end of the file is looked for while playing.
    static constexpr int kPollMs = 20;
    // How long the last notes of a file that ended may ring before the channels are reset.
    static constexpr int kRingOutMs = 1500;

signals:
    // The file reached its end without looping; the next Play starts it again.
    void finished();

private:
    struct PlayerDeleter {
        void operator()(_fluid_player_t* player) const;
    };

    static int HandleEvent(void* self, _fluid_midi_event_t* event);
    static int HandleTick(void* self, int tick);
    void CheckEnd();
    void SendChannelVolumes();
    void ReleasePlayer();
    void RestoreChannels();

    SoundEngine& engine_;
    QByteArray data_;
    std::unique_ptr<_fluid_player_t, PlayerDeleter> player_;
    bool playing_ = false;
    QTimer endCheck_;
    // After a file ends by itself its last notes ring out before the channels are given back.
    QTimer restoreLater_;
    bool channelsBorrowed_ = false;
    // Written on the GUI thread, read in the synthesiser's audio callback.
    std::atomic<bool> loop_{false};
    std::atomic<bool> ended_{false};
    // The player as the audio callback sees it; null while none plays.
    std::atomic<_fluid_player_t*> audioSidePlayer_{nullptr};
    std::atomic<int> volume_{127};
    // The volume (controller 7) that the file last asked for on each channel.
    std::array<std::atomic<int>, 16> fileVolumes_{};
};
