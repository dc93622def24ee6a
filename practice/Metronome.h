// The metronome's beat: clicks at absolute moments start + n x 60000 / tempo on the voice's
// audio clock, handed to the voice about 100 ms ahead by a precise timer, so a click's start
// depends neither on the timer's jitter nor on how long the GUI thread is busy.
#pragma once

#include "practice/MetronomeRules.h"

#include <QObject>
#include <QTimer>

#include <functional>

class ClickVoice;

class Metronome : public QObject {
    Q_OBJECT
public:
    // What a click takes from the window when it is queued.
    struct BeatSettings {
        bool firstBeatTicked = true;
        int beatsPerBar = 4;
        int velocity = 100;
    };
    using SettingsSource = std::function<BeatSettings()>;

    // How far ahead clicks are queued, and how often the queue is topped up.
    static constexpr double kLeadMs = 100.0;
    static constexpr int kFeedEveryMs = 20;

    Metronome(ClickVoice& voice, SettingsSource settings, QObject* parent = nullptr);
    ~Metronome() override;

    // Starts a run at tempo (0 and below play at 60): the first click one period from now, on
    // an accented first beat.
    void Start(int tempo);
    // Ends the run; clicks already queued are taken back, so nothing sounds after it.
    void Stop();
    bool IsRunning() const { return running_; }
    int Tempo() const { return tempo_; }
    // Moment of the run's start on the voice's clock.
    double StartMs() const { return startMs_; }
    const metronome::AccentCounter& Accents() const { return accents_; }

    // Queues every click due within the lead; the feed timer calls it.
    void Feed();

private:
    ClickVoice& voice_;
    SettingsSource settings_;
    QTimer feed_;
    metronome::AccentCounter accents_;
    double startMs_ = 0.0;
    long long next_ = 1;
    int tempo_ = 60;
    bool running_ = false;
};
