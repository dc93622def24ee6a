#include "practice/FavoritesPlayer.h"

#include "practice/AudioFiles.h"
#include "practice/PlayerStrings.h"
#include "sound/MidiFilePlayer.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QFile>
#include <QFileInfo>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QUrl>

#include <algorithm>

FavoritesPlayer::FavoritesPlayer(SoundEngine* engine, QObject* parent)
    : QObject(parent)
    , engine_(engine)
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
    if (!midi_)
        return LoadResult::NoSynthesizer;
    return MidiFilePlayer::IsStandardMidi(file.read(4)) ? LoadResult::Loaded : LoadResult::CannotOpen;
}

FavoritesPlayer::LoadResult FavoritesPlayer::Load(const QString& path)
{
    Pause();
    if (midi_)
        midi_->Unload();
    if (audio_)
        audio_->setSource(QUrl());
    current_.clear();
    midiLoaded_ = false;

    const LoadResult check = Check(path);
    if (check != LoadResult::Loaded)
        return check;
    if (AudioFiles::IsMidi(path)) {
        if (!midi_->Load(path))
            return LoadResult::CannotOpen;
        midi_->SetLoop(loop_);
        midi_->SetVolume(volume_);
        midiLoaded_ = true;
    } else {
        EnsureAudioPlayer();
        audio_->setSource(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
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
        SetPlaying(midi_->IsPlaying());
        return;
    }
    if (!HasAudioOutput()) {
        if (!silentNoticeGiven_) {
            silentNoticeGiven_ = true;
            emit silentNotice(PlayerStrings::kNoAudioOutput());
        }
        return;
    }
    // A file that ended is loaded afresh: played again from its end, Qt 6.4's GStreamer
    // back end now and then never reports the next end, and the caption would stay "Pause".
    if (audio_->mediaStatus() == QMediaPlayer::EndOfMedia) {
        const QUrl source = audio_->source();
        audio_->setSource(QUrl());
        audio_->setSource(source);
    }
    audio_->play();
}

void FavoritesPlayer::Pause()
{
    if (midiLoaded_ && midi_)
        midi_->Pause();
    else if (audio_ && audio_->playbackState() == QMediaPlayer::PlayingState)
        audio_->pause();
    SetPlaying(false);
}

void FavoritesPlayer::Release()
{
    Pause();
    midi_.reset();
    midiLoaded_ = false;
    delete audio_;
    audio_ = nullptr;
    delete audioOutput_;
    audioOutput_ = nullptr;
    current_.clear();
}

void FavoritesPlayer::SetLoop(bool loop)
{
    loop_ = loop;
    if (midi_)
        midi_->SetLoop(loop);
    if (audio_)
        audio_->setLoops(loop ? QMediaPlayer::Infinite : QMediaPlayer::Once);
}

void FavoritesPlayer::SetVolume(int volume)
{
    volume_ = std::clamp(volume, 0, 127);
    if (midi_)
        midi_->SetVolume(volume_);
    if (audioOutput_)
        audioOutput_->setVolume(float(volume_) / 127.0f);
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
    audio_ = new QMediaPlayer(this);
    audioOutput_ = new QAudioOutput(this);
    audio_->setAudioOutput(audioOutput_);
    audioOutput_->setVolume(float(volume_) / 127.0f);
    audio_->setLoops(loop_ ? QMediaPlayer::Infinite : QMediaPlayer::Once);
    connect(audio_, &QMediaPlayer::playbackStateChanged, this,
            [this](QMediaPlayer::PlaybackState state) { SetPlaying(state == QMediaPlayer::PlayingState); });
    connect(audio_, &QMediaPlayer::errorOccurred, this, [this](QMediaPlayer::Error, const QString& text) {
        SetPlaying(false);
        emit playbackError(PlayerStrings::kCannotOpen() + QFileInfo(current_).fileName() + u'\n' + text);
    });
}

void FavoritesPlayer::SetPlaying(bool playing)
{
    if (playing_ == playing)
        return;
    playing_ = playing;
    emit playingChanged(playing);
}

bool FavoritesPlayer::HasAudioOutput() const
{
    return !QMediaDevices::audioOutputs().isEmpty();
}
