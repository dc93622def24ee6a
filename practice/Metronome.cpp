#include "practice/Metronome.h"

#include "practice/ClickVoice.h"

Metronome::Metronome(ClickVoice& voice, SettingsSource settings, QObject* parent)
    : QObject(parent)
    , voice_(voice)
    , settings_(std::move(settings))
{
    feed_.setTimerType(Qt::PreciseTimer);
    feed_.setInterval(kFeedEveryMs);
    connect(&feed_, &QTimer::timeout, this, &Metronome::Feed);
}

Metronome::~Metronome()
{
    Stop();
}

void Metronome::Start(int tempo)
{
    tempo_ = metronome::PlayedTempo(tempo);
    startMs_ = voice_.NowMs();
    next_ = 1;
    accents_.Reset();
    running_ = true;
    Feed();
    feed_.start();
}

void Metronome::Stop()
{
    feed_.stop();
    if (running_)
        voice_.CancelPending();
    running_ = false;
}

void Metronome::Feed()
{
    if (!running_)
        return;
    const double now = voice_.NowMs();
    const double period = metronome::BeatDeadlineMs(1, tempo_);
    for (double at = startMs_ + metronome::BeatDeadlineMs(next_, tempo_); at <= now + kLeadMs;
         at = startMs_ + metronome::BeatDeadlineMs(++next_, tempo_)) {
        const BeatSettings beat = settings_ ? settings_() : BeatSettings{};
        const bool firstBeat = accents_.Next(beat.firstBeatTicked, beat.beatsPerBar);
        // After a stall of the GUI thread a click more than a period late would only crowd
        // the next one: it is counted but not played.
        if (at >= now - period)
            voice_.Click(firstBeat, beat.velocity, at);
    }
}
