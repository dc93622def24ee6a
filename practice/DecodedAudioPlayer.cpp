#include "practice/DecodedAudioPlayer.h"

#include <QAudioBuffer>
#include <QAudioDecoder>
#include <QAudioDevice>
#include <QAudioSink>
#include <QMediaDevices>
#include <QUrl>

#include <algorithm>
#include <cstring>

void LoopingPcm::SetPcm(QByteArray pcm)
{
    pcm_ = std::move(pcm);
    position_ = 0;
}

qint64 LoopingPcm::bytesAvailable() const
{
    if (pcm_.isEmpty())
        return QIODevice::bytesAvailable();
    return (loop_ ? pcm_.size() : pcm_.size() - position_) + QIODevice::bytesAvailable();
}

qint64 LoopingPcm::readData(char* data, qint64 maxSize)
{
    qint64 done = 0;
    while (done < maxSize && !pcm_.isEmpty()) {
        if (position_ >= pcm_.size()) {
            if (!loop_)
                break;
            position_ = 0;
        }
        const qint64 n = std::min(maxSize - done, qint64(pcm_.size()) - position_);
        std::memcpy(data + done, pcm_.constData() + position_, size_t(n));
        position_ += n;
        done += n;
    }
    return done;
}

DecodedAudioPlayer::DecodedAudioPlayer(QObject* parent) : QObject(parent)
{
    pcm_.open(QIODevice::ReadOnly);
    playedOut_.setSingleShot(true);
    connect(&playedOut_, &QTimer::timeout, this, [this] {
        if (sink_ && sink_->state() == QAudio::IdleState && pcm_.AtEnd() && !loop_) {
            sink_->stop();
            SetPlaying(false);
        }
    });
}

DecodedAudioPlayer::~DecodedAudioPlayer()
{
    Unload();
}

void DecodedAudioPlayer::Load(const QString& path)
{
    Unload();
    decoder_ = new QAudioDecoder(this);
    // One format the sink takes everywhere; the decoder converts whatever the file holds.
    QAudioFormat wanted;
    wanted.setSampleRate(44100);
    wanted.setChannelCount(2);
    wanted.setSampleFormat(QAudioFormat::Int16);
    decoder_->setAudioFormat(wanted);
    connect(decoder_, &QAudioDecoder::bufferReady, this, [this] {
        const QAudioBuffer buffer = decoder_->read();
        if (!buffer.isValid())
            return;
        if (!format_.isValid())
            format_ = buffer.format();
        decoding_.append(buffer.constData<char>(), buffer.byteCount());
    });
    connect(decoder_, &QAudioDecoder::finished, this, &DecodedAudioPlayer::Decoded);
    connect(decoder_, qOverload<QAudioDecoder::Error>(&QAudioDecoder::error), this,
            [this](QAudioDecoder::Error) { Fail(decoder_->errorString()); });
    decoder_->setSource(QUrl::fromLocalFile(path));
    decoder_->start();
}

void DecodedAudioPlayer::Unload()
{
    Pause();
    if (sink_) {
        sink_->stop();
        delete sink_;
        sink_ = nullptr;
    }
    if (decoder_) {
        decoder_->disconnect(this);
        decoder_->stop();
        decoder_->deleteLater();
        decoder_ = nullptr;
    }
    pcm_.SetPcm({});
    decoding_.clear();
    format_ = {};
    decoded_ = false;
    failed_ = false;
    playWhenDecoded_ = false;
}

void DecodedAudioPlayer::Decoded()
{
    if (failed_ || decoded_)
        return;
    if (decoding_.isEmpty() || !format_.isValid()) {
        Fail({});
        return;
    }
    decoded_ = true;
    pcm_.SetPcm(std::move(decoding_));
    decoding_.clear();
    emit decoded();
    if (playWhenDecoded_) {
        playWhenDecoded_ = false;
        StartSink();
    }
}

void DecodedAudioPlayer::Fail(const QString& text)
{
    if (failed_ || decoded_)
        return;
    failed_ = true;
    playWhenDecoded_ = false;
    SetPlaying(false);
    emit failed(text);
}

void DecodedAudioPlayer::Play()
{
    if (playing_ || failed_)
        return;
    if (!decoded_) {
        if (!decoder_)
            return;
        // Said to play now; sounds as soon as the file is decoded.
        playWhenDecoded_ = true;
        SetPlaying(true);
        return;
    }
    StartSink();
}

void DecodedAudioPlayer::StartSink()
{
    playedOut_.stop();
    if (sink_ && sink_->state() == QAudio::SuspendedState) {
        sink_->resume();
        SetPlaying(true);
        return;
    }
    if (pcm_.AtEnd())
        pcm_.Rewind();
    if (!sink_) {
        sink_ = new QAudioSink(QMediaDevices::defaultAudioOutput(), format_, this);
        sink_->setVolume(volume_);
        connect(sink_, &QAudioSink::stateChanged, this, &DecodedAudioPlayer::SinkStateChanged);
    }
    pcm_.SetLoop(loop_);
    sink_->start(&pcm_);
    // An output that cannot be opened (no device: the launch has said so once) leaves the
    // caption at Play; Fail would say nothing for a file already decoded.
    SetPlaying(sink_->error() == QAudio::NoError
               && (sink_->state() == QAudio::ActiveState || sink_->state() == QAudio::IdleState));
}

void DecodedAudioPlayer::SinkStateChanged()
{
    if (!sink_)
        return;
    // Idle with nothing left: the file has been handed over to its end; it ends once the
    // sink's buffer has played out too.
    if (sink_->state() == QAudio::IdleState && pcm_.AtEnd() && !loop_) {
        const int frameBytes = std::max(1, format_.bytesPerFrame());
        const int bufferedMs
            = int(1000LL * sink_->bufferSize() / frameBytes / std::max(1, format_.sampleRate()));
        playedOut_.start(bufferedMs + kPlayOutMarginMs);
    } else if (sink_->state() == QAudio::StoppedState && sink_->error() != QAudio::NoError) {
        SetPlaying(false);
    }
}

void DecodedAudioPlayer::Pause()
{
    playWhenDecoded_ = false;
    playedOut_.stop();
    if (sink_ && sink_->state() != QAudio::StoppedState)
        sink_->suspend();
    SetPlaying(false);
}

void DecodedAudioPlayer::SetLoop(bool loop)
{
    loop_ = loop;
    pcm_.SetLoop(loop);
}

void DecodedAudioPlayer::SetVolume(float volume)
{
    volume_ = std::clamp(volume, 0.0f, 1.0f);
    if (sink_)
        sink_->setVolume(volume_);
}

void DecodedAudioPlayer::SetPlaying(bool playing)
{
    if (playing_ == playing)
        return;
    playing_ = playing;
    emit playingChanged(playing);
}
