#include "practice/Metronome.h"

#include "practice/ClickVoice.h"

#include <algorithm>

namespace {

uint32_t Packed(const Metronome::BeatSettings& beat)
{
    return (beat.firstBeatTicked ? 1u : 0u) | (uint32_t(std::clamp(beat.beatsPerBar, 0, 255)) << 1)
           | (uint32_t(std::clamp(beat.velocity, 0, 255)) << 9);
}

Metronome::BeatSettings Unpacked(uint32_t packed)
{
    return {(packed & 1u) != 0, int((packed >> 1) & 0xFF), int((packed >> 9) & 0xFF)};
}

} // namespace

Metronome::Metronome(ClickVoice& voice, SettingsSource settings, QObject* parent)
    : QObject(parent)
    , voice_(voice)
    , settings_(std::move(settings))
{
    feed_.setTimerType(Qt::PreciseTimer);
    feed_.setInterval(kFeedEveryMs);
    connect(&feed_, &QTimer::timeout, this, &Metronome::Feed);
    voice_.SetCallBack([this] { QueueDue(); });
}

Metronome::~Metronome()
{
    Stop();
    voice_.SetCallBack({});
}

void Metronome::Start(int tempo)
{
    if (running_)
        Stop();
    tempo_ = metronome::PlayedTempo(tempo);
    startMs_ = voice_.NowMs();
    next_ = 1;
    accents_.Reset();
    ReadSettings();
    running_ = true;
    onAudioClock_ = false;
    QueueDue();
    feed_.start();
}

void Metronome::Stop()
{
    feed_.stop();
    if (running_)
        voice_.CancelPending();
    running_ = false;
    onAudioClock_ = false;
}

void Metronome::Feed()
{
    if (!running_)
        return;
    ReadSettings();
    if (!onAudioClock_)
        QueueDue();
}

void Metronome::ReadSettings()
{
    settingsRead_ = Packed(settings_ ? settings_() : BeatSettings{});
}

Metronome::BeatSettings Metronome::Settings() const
{
    return Unpacked(settingsRead_);
}

void Metronome::QueueDue()
{
    if (!running_)
        return;
    const double now = voice_.NowMs();
    const BeatSettings beat = Settings();
    for (double at = startMs_ + metronome::BeatDeadlineMs(next_, tempo_); at <= now + kLeadMs;
         at = startMs_ + metronome::BeatDeadlineMs(++next_, tempo_)) {
        const bool firstBeat = accents_.Next(beat.firstBeatTicked, beat.beatsPerBar);
        // A click is on its beat or not at all: one whose moment has passed (the GUI thread
        // stalled before the voice's clock took over) is counted but not played.
        if (at >= now)
            voice_.Click(firstBeat, beat.velocity, at);
    }
    onAudioClock_ = voice_.CallBackAt(now + kFeedEveryMs);
}
