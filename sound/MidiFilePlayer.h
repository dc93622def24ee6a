// Plays a standard MIDI file on the engine's synthesiser, so that a MIDI favourite sounds with
// the application's soundfont. The file's sixteen channels are the synthesiser's channels
// 16 to 31, which no player of the engine leases: the metronome and the keyboards keep their
// instruments while a file plays. Its messages are queued a little ahead of their moments on
// the audio clock (NoteSequencer) by a call back on that clock, so that they sound on time
// whatever the GUI thread does; the messages of one moment are applied together in the file's
// order (a program change before the note that follows it).
#pragma once

#include "sound/MidiFileReader.h"
#include "sound/NoteSequencer.h"

#include <QByteArray>
#include <QObject>
#include <QTimer>

#include <array>
#include <atomic>
#include <cstdint>
#include <optional>

class SoundEngine;

class MidiFilePlayer : public QObject {
    Q_OBJECT
public:
    explicit MidiFilePlayer(SoundEngine& engine, QObject* parent = nullptr);
    ~MidiFilePlayer() override;

    // True when data begins like a standard MIDI file (its header chunk).
    static bool IsStandardMidi(const QByteArray& data) { return data.startsWith("MThd"); }

    // Reads the whole file now; false (and nothing loaded) when it cannot be read or is not a
    // standard MIDI file that reads to its end.
    bool Load(const QString& path);
    void Unload();
    bool IsLoaded() const { return song_.has_value(); }

    // Starts where a pause left off, or from the beginning; while the engine's soundfont
    // still loads, once it is there (and finished() when it then cannot play).
    void Play();
    void Pause();
    bool IsPlaying() const { return playing_; }

    // Takes effect at once, also while playing: off lets the current pass be the last.
    void SetLoop(bool loop);
    // 0 to 127: scales the file's own channel volumes by volume / 127.
    void SetVolume(int volume);

    // How often the end of the file is looked for while playing.
    static constexpr int kPollMs = 20;
    // How far ahead of their moments messages are queued, and how often more are queued.
    static constexpr double kLeadMs = 200.0;
    static constexpr double kFeedEveryMs = 100.0;

signals:
    // The file reached its end without looping; the next Play starts it again.
    void finished();

private:
    // The sequencer's call back: a feed, or a moment's messages to apply.
    void OnTimer(std::uintptr_t tag);
    // Queues the moments due before now + kLeadMs and the next feed (the sequencer's thread
    // while playing).
    void Feed(double nowMs);
    // Applies count messages from song_->events[first], in order (the sequencer's thread).
    void ApplyMessages(size_t first, size_t count);
    void SilenceFileChannels();
    void ResetFileChannels();
    void CheckEnd();

    SoundEngine& engine_;
    std::optional<MidiSong> song_;
    bool playing_ = false;
    bool waitingForEngine_ = false;
    QTimer endCheck_;
    // Where the pass that plays started on the sequencer's clock, the next message to queue
    // and where a pause left off: the GUI thread's while stopped, the callback's while playing.
    double passStartMs_ = 0.0;
    size_t next_ = 0;
    double pausedAtMs_ = 0.0;
    std::atomic<bool> loop_{false};
    std::atomic<bool> ended_{false};
    std::atomic<int> volume_{127};
    // The volume (controller 7) that the file last asked for on each channel.
    std::array<std::atomic<int>, 16> fileVolumes_{};
    // Last: it goes first, and no call back runs once it has gone.
    NoteSequencer sequencer_;
};
