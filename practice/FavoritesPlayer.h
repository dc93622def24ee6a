// The favourites player's engine: audio and video files decoded into memory by Qt Multimedia
// and played from there (DecodedAudioPlayer), MIDI files through MidiFilePlayer on the
// application's synthesiser. Its state is the truth
// that the play button's caption follows: playingChanged reports every change, including a
// file that ends by itself.
#pragma once

#include <QObject>
#include <QString>

#include <memory>

class MidiFilePlayer;
class DecodedAudioPlayer;
class SoundEngine;

class FavoritesPlayer : public QObject {
    Q_OBJECT
public:
    // engine may be null: MIDI files then cannot be loaded. The audio player is made on the
    // first audio file, so a window that never plays one never starts the media framework.
    explicit FavoritesPlayer(SoundEngine* engine, QObject* parent = nullptr);
    ~FavoritesPlayer() override;

    enum class LoadResult { Loaded, NotPlayable, CannotOpen, NoSynthesizer };
    // Whether path can be loaded: a playable type, a file that opens, a MIDI file that reads to
    // its end (an audio file is known to decode only once loaded). Changes nothing.
    LoadResult Check(const QString& path) const;
    // Stops what plays and loads path, not yet playing. On failure nothing is loaded.
    LoadResult Load(const QString& path);
    QString CurrentFile() const { return current_; }
    bool IsMidi() const { return midiLoaded_; }

    void Play();
    // Stops playing; the next Play goes on from there (an audio file) or where the MIDI
    // player left off.
    void Pause();
    bool IsPlaying() const { return playing_; }

    // Stops and lets go of the synthesiser and the media framework for good (the window closes;
    // the sound engine may go before the window is deleted).
    void Release();

    void SetLoop(bool loop);
    bool Loop() const { return loop_; }
    // 0 to 127, as the volume slider gives it.
    void SetVolume(int volume);
    int Volume() const { return volume_; }

    // The message for a failed load, with the file's name.
    static QString LoadMessage(LoadResult result, const QString& path);

signals:
    void playingChanged(bool playing);
    // Once per player: audio files cannot be heard on this machine (no sound server took the
    // stream at Play; each later Play tries again).
    void silentNotice(const QString& reason);
    // After silentNotice a sound server answers again, found within seconds of its return
    // without another Play (or a Play plays): what it said is over (and a later loss is said
    // again).
    void silentNoticeOver();
    // An audio file loaded (Load says Loaded at once) has been decoded and can play.
    void audioReady(const QString& path);
    // An audio file loaded cannot be decoded: said once, the file is unloaded (message names it).
    void audioFailed(const QString& path, const QString& message);

private:
    void EnsureAudioPlayer();
    void SetPlaying(bool playing);

    SoundEngine* engine_;
    std::unique_ptr<MidiFilePlayer> midi_;
    DecodedAudioPlayer* audio_ = nullptr;
    QString current_;
    bool midiLoaded_ = false;
    bool playing_ = false;
    bool loop_ = false;
    int volume_ = 127;
    bool silentNoticeGiven_ = false;
};
