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
// Until what the server holds has been heard after the last of it went to the server.
constexpr int kPlayOutMs = int(1000LL * kBufferFrames / DecodedAudioPlayer::kSampleRate) + 50;
// PulseAudio mixes a new stream into a sink that already plays (the synthesiser's stream, another
// program's) by rewinding the sink, and what the sink's monitor had passed on of the stretch
// rewound is not passed on again: up to a few milliseconds of the stream's start went missing
// there, and a recording of a Play after a pause began with a step (7 to 20 % of full level)
// instead of the fade-in. The sink's latency, which the server rewinds at most, is at most the
// stream's buffer less two requests; that much silence first, so that only silence is lost.
constexpr int kLeadFrames = kBufferFrames - 2 * kRequestFrames;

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
        playhead_.SetPosition(0);
        SetPlaying(false);
    });
    pausedOut_.setSingleShot(true);
    connect(&pausedOut_, &QTimer::timeout, this, [this] {
        if (!playing_)
            StopOutput();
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
    Stop();
    if (decoder_) {
        decoder_->disconnect(this);
        decoder_->stop();
        decoder_->deleteLater();
        decoder_ = nullptr;
    }
    playhead_.Samples().clear();
    playhead_.SetPosition(0);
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
    std::vector<float>& samples = playhead_.Samples();
    samples.clear();
    AppendStereo(samples, decoding_, format_);
    decoding_.clear();
    if (samples.empty()) {
        Fail({});
        return;
    }
    decoded_ = true;
    playhead_.SetPosition(0);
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
    if (output_ && !output_->Failed() && !playhead_.AtEnd()) {
        // Paused moments ago, the stream still open: the sound fades in again in it.
        pausedOut_.stop();
        playhead_.Fade(true);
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
    StopOutput();
    if (playhead_.Position() >= playhead_.Frames())
        playhead_.SetPosition(0);
    playhead_.FadeInFromSilence(kLeadFrames);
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
    pausedOut_.stop();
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
    if (self->playhead_.Render(interleaved, frames))
        QMetaObject::invokeMethod(self, &DecodedAudioPlayer::FadedOut, Qt::QueuedConnection);
    if (self->playhead_.AtEnd() && !self->ended_.exchange(true))
        QMetaObject::invokeMethod(self, &DecodedAudioPlayer::Ended, Qt::QueuedConnection);
    // Never corked: the stream is closed at a pause.
    return true;
}

void DecodedAudioPlayer::Ended()
{
    // The file has been handed over to its end; it ends once the server's buffer has played out.
    if (!output_ || playhead_.Loop())
        return;
    playedOut_.start(kPlayOutMs);
}

void DecodedAudioPlayer::Pause()
{
    playWhenDecoded_ = false;
    if (!output_ || output_->Failed()) {
        Stop();
        return;
    }
    // Faded out where the stream plays now, the position held where the sound stopped; the
    // stream plays the fade out and is closed after it (FadedOut).
    retry_.stop();
    playedOut_.stop();
    playhead_.Fade(false);
    SetPlaying(false);
}

void DecodedAudioPlayer::Stop()
{
    playWhenDecoded_ = false;
    StopOutput();
    SetPlaying(false);
}

void DecodedAudioPlayer::FadedOut()
{
    // What the server holds, the fade the last of it, is heard before the stream is closed; a
    // Play meanwhile plays on in it.
    if (output_ && !playing_)
        pausedOut_.start(kPlayOutMs);
}

void DecodedAudioPlayer::SetLoop(bool loop)
{
    playhead_.SetLoop(loop);
}

void DecodedAudioPlayer::SetVolume(float volume)
{
    playhead_.SetVolume(std::clamp(volume, 0.0f, 1.0f));
}

void DecodedAudioPlayer::SetPlaying(bool playing)
{
    if (playing_ == playing)
        return;
    playing_ = playing;
    emit playingChanged(playing);
}
