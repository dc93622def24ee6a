// A playback voice for tests: records every note it sounds with its time, as a synthesiser
// would play it. Its clock is the audio an output has played: the wall clock less the times
// the output stood still (Stall), as a sound server short of the processor leaves it. Notes
// played at once are recorded at once; queued notes are recorded at their moment on that
// clock (delivered by a precise timer once the clock has passed them). Taking the queue back
// removes what has not sounded and switches off every note queued to start, and destroying
// the voice switches off whatever still sounds, as the real voice does.
#pragma once

#include "mainwindow/NoteVoice.h"

#include <QElapsedTimer>
#include <QList>
#include <QSet>
#include <QTimer>

#include <algorithm>

struct NoteEvent {
    int note;
    int velocity;
    // On the audio clock.
    qint64 atNs;
};

struct NoteLog {
    QElapsedTimer clock;
    QList<NoteEvent> events;
    // Notes sounding now.
    QSet<int> sounding;
    NoteLog() { clock.start(); }

    // From now on the audio clock stands still for ms of wall time, then goes on that far behind.
    void Stall(double ms) { stalls.append({clock.nsecsElapsed(), qint64(ms * 1e6)}); }
    qint64 AudioNs() const
    {
        const qint64 wall = clock.nsecsElapsed();
        qint64 lost = 0;
        for (const auto& [from, length] : stalls)
            lost += std::clamp(wall - from, qint64(0), length);
        return wall - lost;
    }
    void Add(int note, int velocity) { Add(note, velocity, AudioNs()); }
    void Add(int note, int velocity, qint64 atNs)
    {
        events.append({note, velocity, atNs});
        if (velocity != 0)
            sounding.insert(note);
        else
            sounding.remove(note);
    }

private:
    QList<std::pair<qint64, qint64>> stalls;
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
        for (int note : QSet<int>(log_.sounding))
            log_.Add(note, 0);
    }
    void PlayNote(int note, int velocity) override { Sound(note, velocity, log_.AudioNs()); }
    double NowMs() const override { return log_.AudioNs() / 1e6; }
    void PlayNoteAt(int note, int velocity, double atMs) override
    {
        if (velocity != 0)
            queuedToStart_.insert(note);
        pending_.append({note, velocity, qint64(atMs * 1e6)});
        std::stable_sort(pending_.begin(), pending_.end(),
                         [](const NoteEvent& a, const NoteEvent& b) { return a.atNs < b.atNs; });
    }
    void CancelPending() override
    {
        Deliver();
        pending_.clear();
        for (int note : std::exchange(queuedToStart_, {}))
            Sound(note, 0, log_.AudioNs());
    }

private:
    void Deliver()
    {
        const qint64 now = log_.AudioNs();
        while (!pending_.isEmpty() && pending_.first().atNs <= now) {
            const NoteEvent e = pending_.takeFirst();
            Sound(e.note, e.velocity, e.atNs);
        }
    }
    // A note-off of a note that does not sound does nothing, on a synthesiser as here.
    void Sound(int note, int velocity, qint64 atNs)
    {
        if (velocity != 0 || log_.sounding.contains(note))
            log_.Add(note, velocity, atNs);
    }

    NoteLog& log_;
    QTimer deliver_;
    QList<NoteEvent> pending_;
    QSet<int> queuedToStart_;
};
