#include "practice/Metronome.h"

#include "practice/ClickVoice.h"

#include <algorithm>

namespace {

// Both in one word, so that the thread that queues clicks never sees half of an update.
struct SettingsCopy {
    Metronome::BeatSettings beat;
    ClickSound sound;
};

uint64_t Byte(int value, int shift)
{
    return uint64_t(std::clamp(value, 0, 255)) << shift;
}

int ByteAt(uint64_t packed, int shift)
{
    return int((packed >> shift) & 0xFF);
}

uint64_t Packed(const SettingsCopy& read)
{
    // The channel is kept plus one, so that "none" (-1) packs as 0.
    return (read.beat.firstBeatTicked ? 1u : 0u) | Byte(read.beat.beatsPerBar, 8)
        | Byte(read.beat.velocity, 16) | Byte(read.sound.channel + 1, 24) | Byte(read.sound.firstBeatKey, 32)
        | Byte(read.sound.otherBeatKey, 40);
}

SettingsCopy Unpacked(uint64_t packed)
{
    return {{(packed & 1u) != 0, ByteAt(packed, 8), ByteAt(packed, 16)},
            {ByteAt(packed, 24) - 1, ByteAt(packed, 32), ByteAt(packed, 40)}};
}

} // namespace

Metronome::Metronome(ClickVoice& voice, SettingsSource settings, QObject* parent)
    : QObject(parent), voice_(voice), settings_(std::move(settings))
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
    startWallMs_ = voice_.WallMs();
    lagMs_ = 0.0;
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
    settingsRead_ = Packed({settings_ ? settings_() : BeatSettings{}, voice_.Sound()});
}

void Metronome::QueueDue()
{
    if (!running_)
        return;
    const double now = voice_.NowMs();
    // The silence the output inserted while it ran dry: the audio clock fell behind real time.
    const double lag = (voice_.WallMs() - startWallMs_) - (now - startMs_);
    if (lag > lagMs_ + kDriftAllowedMs)
        lagMs_ = lag;
    const auto [beat, sound] = Unpacked(settingsRead_);
    const double gridMs = startMs_ - lagMs_;
    for (double at = gridMs + metronome::BeatDeadlineMs(next_, tempo_); at <= now + kLeadMs;
         at = gridMs + metronome::BeatDeadlineMs(++next_, tempo_)) {
        const bool firstBeat = accents_.Next(beat.firstBeatTicked, beat.beatsPerBar);
        // A click is on its beat or not at all: one whose moment has passed (the GUI thread
        // stalled before the voice's clock took over, or the output ran dry) is counted but not
        // played.
        if (at >= now)
            voice_.Click(sound, firstBeat, beat.velocity, at);
    }
    onAudioClock_ = voice_.CallBackAt(now + kFeedEveryMs);
}
