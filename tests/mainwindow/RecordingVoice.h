// A playback voice for tests: records every note it sounds with its time, as a synthesiser
// would play it. Notes played at once are recorded at once; queued notes are recorded at
// their moment (their exact time, delivered by a precise timer), and taking the queue back
// switches off a queued note that already sounds. Destroying the voice switches off a note
// that still sounds, as the real voice does.
#pragma once

#include "mainwindow/NoteVoice.h"

#include <QElapsedTimer>
#include <QList>
#include <QTimer>

#include <algorithm>

struct NoteEvent {
    int note;
    int velocity;
    qint64 atNs;
};

struct NoteLog {
    QElapsedTimer clock;
    QList<NoteEvent> events;
    NoteLog() { clock.start(); }
    void Add(int note, int velocity) { Add(note, velocity, clock.nsecsElapsed()); }
    void Add(int note, int velocity, qint64 atNs) { events.append({note, velocity, atNs}); }
};

class RecordingVoice : public NoteVoice {
public:
    explicit RecordingVoice(NoteLog& log) : log_(log)
    {
        deliver_.setTimerType(Qt::PreciseTimer);
        QObject::connect(&deliver_, &QTimer::timeout, [this] { Deliver(); });
        deliver_.start(1);
    }
    ~RecordingVoice() override
    {
        CancelPending();
        if (sounding_)
            PlayNote(current_, 0);
    }
    void PlayNote(int note, int velocity) override
    {
        current_ = note;
        sounding_ = velocity != 0;
        log_.Add(note, velocity);
    }
    double NowMs() const override { return log_.clock.nsecsElapsed() / 1e6; }
    void PlayNoteAt(int note, int velocity, double atMs) override
    {
        pending_.append({note, velocity, qint64(atMs * 1e6)});
        std::stable_sort(pending_.begin(), pending_.end(),
                         [](const NoteEvent& a, const NoteEvent& b) { return a.atNs < b.atNs; });
    }
    void CancelPending() override
    {
        Deliver();
        pending_.clear();
        if (sounding_)
            PlayNote(current_, 0);
    }

private:
    void Deliver()
    {
        const qint64 now = log_.clock.nsecsElapsed();
        while (!pending_.isEmpty() && pending_.first().atNs <= now) {
            const NoteEvent e = pending_.takeFirst();
            current_ = e.note;
            sounding_ = e.velocity != 0;
            log_.Add(e.note, e.velocity, e.atNs);
        }
    }

    NoteLog& log_;
    QTimer deliver_;
    QList<NoteEvent> pending_;
    int current_ = 0;
    bool sounding_ = false;
};
