/*
 * Sends each file to one of two back ends, MIDI to midi_ and the rest to audio_, with midiLoaded_
 * telling Play and Pause which one to drive. Load empties both before it chooses; loop and volume
 * are kept here too, so a back end made later starts with them. Signals from both back ends end in
 * SetPlaying, the one place that changes playing_. An audio file's outcome comes through the
 * handlers that EnsureAudioPlayer connects, and they rely on current_.
 */
#include "practice/FavoritesPlayer.h"

#include "practice/AudioFiles.h"
#include "practice/DecodedAudioPlayer.h"
#include "practice/PlayerStrings.h"
#include "sound/MidiFilePlayer.h"
#include "sound/MidiFileReader.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <utility>

FavoritesPlayer::FavoritesPlayer(SoundEngine* engine, QObject* parent) : QObject(parent), engine_(engine)
{
    if (engine_) {
        midi_ = std::make_unique<MidiFilePlayer>(*engine_);
        connect(midi_.get(), &MidiFilePlayer::finished, this, [this] { SetPlaying(false); });
    }
}

FavoritesPlayer::~FavoritesPlayer()
{
    Release();
}

FavoritesPlayer::LoadResult FavoritesPlayer::Check(const QString& path) const
{
    if (!AudioFiles::IsPlayable(path))
        return LoadResult::NotPlayable;
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return LoadResult::CannotOpen;
    if (!AudioFiles::IsMidi(path))
        return LoadResult::Loaded;
    // Asked only after the file has opened, so a missing MIDI file gives CannotOpen even without a
    // synthesiser.
    if (!midi_)
        return LoadResult::NoSynthesizer;
    return ReadMidiSong(file.readAll()) ? LoadResult::Loaded : LoadResult::CannotOpen;
}

FavoritesPlayer::LoadResult FavoritesPlayer::Load(const QString& path)
{
    // Must come before midiLoaded_ is cleared: Pause reads it to find the player that is running.
    Pause();
    if (midi_)
        midi_->Unload();
    if (audio_)
        audio_->Unload();
    current_.clear();
    midiLoaded_ = false;

    const LoadResult check = Check(path);
    if (check != LoadResult::Loaded)
        return check;
    if (AudioFiles::IsMidi(path)) {
        // midi_ is not null here: Check has already turned a MIDI file away without it.
        if (!midi_->Load(path))
            return LoadResult::CannotOpen;
        midi_->SetLoop(loop_);
        midi_->SetVolume(volume_);
        midiLoaded_ = true;
    } else {
        EnsureAudioPlayer();
        // Set before decoding starts, because the decoded and failed handlers report current_.
        current_ = path;
        audio_->Load(QFileInfo(path).absoluteFilePath());
    }
    current_ = path;
    return LoadResult::Loaded;
}

void FavoritesPlayer::Play()
{
    if (current_.isEmpty() || playing_)
        return;
    if (midiLoaded_ && midi_) {
        midi_->Play();
        // Only finished is connected for MIDI, so the start is read back here; a Play that did not
        // start leaves playing_ false.
        SetPlaying(midi_->IsPlaying());
        return;
    }
    // A file that is not MIDI got audio_ in Load; playing_ follows from its playingChanged.
    audio_->Play();
}

void FavoritesPlayer::Pause()
{
    if (midiLoaded_ && midi_)
        midi_->Pause();
    else if (audio_)
        audio_->Pause();
    SetPlaying(false);
}

void FavoritesPlayer::Release()
{
    Pause();
    midi_.reset();
    midiLoaded_ = false;
    delete audio_;
    audio_ = nullptr;
    // With no current file, Play returns before it could reach the deleted audio_.
    current_.clear();
}

void FavoritesPlayer::SetLoop(bool loop)
{
    loop_ = loop;
    if (midi_)
        midi_->SetLoop(loop);
    if (audio_)
        audio_->SetLoop(loop);
}

void FavoritesPlayer::SetVolume(int volume)
{
    volume_ = std::clamp(volume, 0, 127);
    if (midi_)
        midi_->SetVolume(volume_);
    // The slider's range becomes 0 to 1: 127 gives 1.0, 64 about 0.504.
    if (audio_)
        audio_->SetVolume(float(volume_) / 127.0f);
}

QString FavoritesPlayer::LoadMessage(LoadResult result, const QString& path)
{
    const QString name = QFileInfo(path).fileName();
    switch (result) {
    case LoadResult::Loaded:
        return {};
    case LoadResult::NotPlayable:
        return PlayerStrings::kNotPlayable() + name;
    case LoadResult::CannotOpen:
        return PlayerStrings::kCannotOpen() + name;
    case LoadResult::NoSynthesizer:
        return PlayerStrings::kNoSynthesizer();
    }
    return {};
}

void FavoritesPlayer::EnsureAudioPlayer()
{
    if (audio_)
        return;
    audio_ = new DecodedAudioPlayer(this);
    audio_->SetVolume(float(volume_) / 127.0f);
    audio_->SetLoop(loop_);
    connect(audio_, &DecodedAudioPlayer::playingChanged, this, [this](bool playing) { SetPlaying(playing); });
    connect(audio_, &DecodedAudioPlayer::decoded, this, [this] { emit audioReady(current_); });
    // No sound server at Play: said once; every later Play tries again, and the server is looked
    // for meanwhile.
    connect(audio_, &DecodedAudioPlayer::noOutput, this, [this] {
        if (silentNoticeGiven_)
            return;
        silentNoticeGiven_ = true;
        emit silentNotice(PlayerStrings::kNoAudioOutput());
    });
    connect(audio_, &DecodedAudioPlayer::outputBack, this, [this] {
        // Without an earlier notice nothing is emitted; otherwise the flag is cleared, so the next
        // loss is told again.
        if (!std::exchange(silentNoticeGiven_, false))
            return;
        emit silentNoticeOver();
    });
    connect(audio_, &DecodedAudioPlayer::failed, this, [this](const QString& text) {
        SetPlaying(false);
        // Copied before current_ is cleared, as the message and the signal both still need the
        // path.
        const QString failedFile = current_;
        current_.clear();
        QString message = PlayerStrings::kCannotOpen() + QFileInfo(failedFile).fileName();
        if (!text.isEmpty())
            message += u'\n' + text;
        emit audioFailed(failedFile, message);
    });
}

void FavoritesPlayer::SetPlaying(bool playing)
{
    if (playing_ == playing)
        return;
    playing_ = playing;
    emit playingChanged(playing);
}
