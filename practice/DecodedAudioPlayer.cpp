#include "practice/DecodedAudioPlayer.h"

#include "sound/OutputWatch.h"
#include "sound/ServerOutput.h"
#include "sound/ServerProbe.h"

#include <QAudioBuffer>
#include <QAudioDecoder>
#include <QUrl>

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

// The server's buffer for the stream and what it asks for at a time: the synthesiser's, about
// 93 and 23 ms.
constexpr int kRequestFrames = 1024;
constexpr int kBufferFrames = 4 * kRequestFrames;

// The decoded samples as interleaved stereo floats.
void AppendStereo(std::vector<float>& out, const QByteArray& data, const QAudioFormat& format)
{
    const int channels = format.channelCount();
    const int frameBytes = format.bytesPerFrame();
    if (channels < 1 || frameBytes <= 0)
        return;
    const qsizetype frames = data.size() / frameBytes;
    out.reserve(out.size() + size_t(frames) * 2);
    for (qsizetype f = 0; f < frames; ++f) {
        const char* frame = data.constData() + f * frameBytes;
        for (int c = 0; c < 2; ++c) {
            const char* sample = frame + std::min(c, channels - 1) * format.bytesPerSample();
            out.push_back(format.normalizedSampleValue(sample));
        }
    }
}

} // namespace

DecodedAudioPlayer::DecodedAudioPlayer(QObject* parent) : QObject(parent)
{
    playedOut_.setSingleShot(true);
    connect(&playedOut_, &QTimer::timeout, this, [this] {
        StopOutput();
        position_.store(0);
        SetPlaying(false);
    });
    retry_.setSingleShot(true);
    connect(&retry_, &QTimer::timeout, this, &DecodedAudioPlayer::Reopen);
}

DecodedAudioPlayer::~DecodedAudioPlayer()
{
    Unload();
}

void DecodedAudioPlayer::Load(const QString& path)
{
    Unload();
    decoder_ = new QAudioDecoder(this);
    // One format the stream takes everywhere; the decoder converts whatever the file holds.
    QAudioFormat wanted;
    wanted.setSampleRate(kSampleRate);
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
    if (decoder_) {
        decoder_->disconnect(this);
        decoder_->stop();
        decoder_->deleteLater();
        decoder_ = nullptr;
    }
    pcm_.clear();
    position_.store(0);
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
    if (decoding_.isEmpty() || !format_.isValid() || format_.sampleRate() != kSampleRate) {
        Fail({});
        return;
    }
    pcm_.clear();
    AppendStereo(pcm_, decoding_, format_);
    decoding_.clear();
    if (pcm_.empty()) {
        Fail({});
        return;
    }
    decoded_ = true;
    position_.store(0);
    emit decoded();
    if (playWhenDecoded_) {
        playWhenDecoded_ = false;
        StartOutput();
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
    StartOutput();
}

void DecodedAudioPlayer::StartOutput()
{
    if (!OpenOutput()) {
        SetPlaying(false);
        OutputMissing();
        emit noOutput();
        return;
    }
    SetPlaying(true);
    OutputBack();
}

void DecodedAudioPlayer::OutputMissing()
{
    outputMissing_ = true;
    if (serverWatch_) {
        serverWatch_->Notify();
        return;
    }
    // As the synthesiser's output is looked for after a loss, with nothing played meanwhile.
    serverWatch_ = new OutputWatch([this] { return outputMissing_; }, &SoundServerAnswers, this);
    connect(serverWatch_, &OutputWatch::back, this, &DecodedAudioPlayer::OutputBack);
}

void DecodedAudioPlayer::OutputBack()
{
    if (std::exchange(outputMissing_, false))
        emit outputBack();
}

bool DecodedAudioPlayer::OpenOutput()
{
    playedOut_.stop();
    retry_.stop();
    if (position_.load() * 2 >= pcm_.size())
        position_.store(0);
    ended_.store(false);
    output_ = ServerOutput::Open("Favourite", kSampleRate, {kBufferFrames, kRequestFrames},
                                 &DecodedAudioPlayer::Render, this, [this] {
                                     // The server dropped the stream: made anew on the player's thread.
                                     QMetaObject::invokeMethod(
                                         this,
                                         [this] {
                                             if (!output_ || !output_->Failed())
                                                 return;
                                             retryMs_ = kFirstRetryMs;
                                             retry_.start(retryMs_);
                                         },
                                         Qt::QueuedConnection);
                                 });
    return output_ != nullptr;
}

void DecodedAudioPlayer::StopOutput()
{
    retry_.stop();
    playedOut_.stop();
    output_.reset();
}

void DecodedAudioPlayer::Reopen()
{
    if (!playing_)
        return;
    // Plays on from where the lost stream stopped taking samples; meanwhile it still plays as
    // far as the user is concerned (the engine has said the server went away), and is tried
    // again until the server is back.
    StopOutput();
    if (OpenOutput())
        return;
    retryMs_ = std::min(retryMs_ * 2, kLongestRetryMs);
    retry_.start(retryMs_);
}

bool DecodedAudioPlayer::Render(void* player, float* interleaved, int frames)
{
    auto* self = static_cast<DecodedAudioPlayer*>(player);
    const std::vector<float>& pcm = self->pcm_;
    const size_t total = pcm.size() / 2;
    const float volume = self->volume_.load();
    size_t position = self->position_.load();
    for (int f = 0; f < frames; ++f) {
        if (position >= total && self->loop_.load())
            position = 0;
        if (position >= total) {
            interleaved[2 * f] = interleaved[2 * f + 1] = 0.0f;
            continue;
        }
        interleaved[2 * f] = pcm[2 * position] * volume;
        interleaved[2 * f + 1] = pcm[2 * position + 1] * volume;
        ++position;
    }
    self->position_.store(position);
    if (position >= total && !self->loop_.load() && !self->ended_.exchange(true))
        QMetaObject::invokeMethod(self, &DecodedAudioPlayer::Ended, Qt::QueuedConnection);
    // Never corked: the stream is closed at a pause.
    return true;
}

void DecodedAudioPlayer::Ended()
{
    // The file has been handed over to its end; it ends once the server's buffer has played out.
    if (!output_ || loop_.load())
        return;
    playedOut_.start(int(1000LL * kBufferFrames / kSampleRate) + kPlayOutMarginMs);
}

void DecodedAudioPlayer::Pause()
{
    playWhenDecoded_ = false;
    StopOutput();
    SetPlaying(false);
}

void DecodedAudioPlayer::SetLoop(bool loop)
{
    loop_.store(loop);
}

void DecodedAudioPlayer::SetVolume(float volume)
{
    volume_.store(std::clamp(volume, 0.0f, 1.0f));
}

void DecodedAudioPlayer::SetPlaying(bool playing)
{
    if (playing_ == playing)
        return;
    playing_ = playing;
    emit playingChanged(playing);
}
