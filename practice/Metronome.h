// The metronome's beat: clicks at absolute moments start + n x 60000 / tempo on the voice's
// audio clock, handed to the voice about 100 ms ahead. Where the voice's clock can call back
// (the synthesiser's sequencer), that call on the audio thread queues the next clicks, so a
// stalled GUI thread moves none; otherwise a precise GUI timer does. The beat grid keeps real
// time: when the output has run dry, the audio clock has fallen behind by the silence heard,
// and the clicks still to come move back by as much, onto their beats. A click whose moment
// has passed is not played.
#pragma once

#include "practice/MetronomeRules.h"

#include <QObject>
#include <QTimer>

#include <atomic>
#include <cstdint>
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

    // How far ahead clicks are queued, and how often the queue is topped up (and the window's
    // settings read).
    static constexpr double kLeadMs = 100.0;
    static constexpr int kFeedEveryMs = 20;
    // How far the audio clock may trail real time before the grid moves: the clock goes in steps
    // of the output's period (whole periods are rendered at once), which is no dropout.
    static constexpr double kDriftAllowedMs = 50.0;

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

    // The feed timer's work: reads the window's settings and the voice's sound for the clicks to
    // come and, unless the voice's clock calls back, queues every click due within the lead.
    void Feed();

private:
    // Queues every click due within the lead and the next call back (on the voice's clock's
    // thread once it calls back; on the GUI thread before).
    void QueueDue();
    // GUI thread: the window's settings and the voice's sound into the copy that QueueDue reads.
    void ReadSettings();

    ClickVoice& voice_;
    SettingsSource settings_;
    QTimer feed_;
    // The window's settings and the voice's sound as last read on the GUI thread, for the
    // thread that queues clicks.
    std::atomic<uint64_t> settingsRead_{0};
    // The run's state: the GUI thread's until the voice calls back, then the callback's until
    // Stop takes the queue back.
    metronome::AccentCounter accents_;
    double startMs_ = 0.0;
    double startWallMs_ = 0.0;
    // How far the grid has moved back on the audio clock to keep real time.
    double lagMs_ = 0.0;
    long long next_ = 1;
    int tempo_ = 60;
    std::atomic<bool> running_{false};
    std::atomic<bool> onAudioClock_{false};
};
