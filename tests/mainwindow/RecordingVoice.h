// A playback voice for tests: records every note it is given with its time, and switches off
// a note that still sounds when destroyed, as the real note player does.
#pragma once

#include "mainwindow/NoteVoice.h"

#include <QElapsedTimer>
#include <QList>

struct NoteEvent {
    int note;
    int velocity;
    qint64 atNs;
};

struct NoteLog {
    QElapsedTimer clock;
    QList<NoteEvent> events;
    NoteLog() { clock.start(); }
    void Add(int note, int velocity) { events.append({note, velocity, clock.nsecsElapsed()}); }
};

class RecordingVoice : public NoteVoice {
public:
    explicit RecordingVoice(NoteLog& log) : log_(log) {}
    ~RecordingVoice() override
    {
        if (sounding_)
            PlayNote(current_, 0);
    }
    void PlayNote(int note, int velocity) override
    {
        current_ = note;
        sounding_ = velocity != 0;
        log_.Add(note, velocity);
    }

private:
    NoteLog& log_;
    int current_ = 0;
    bool sounding_ = false;
};
