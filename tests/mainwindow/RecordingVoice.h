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
    explicit RecordingVoice(NoteLog& log) : m_log(log) {}
    ~RecordingVoice() override
    {
        if (m_sounding)
            PlayNote(m_current, 0);
    }
    void PlayNote(int note, int velocity) override
    {
        m_current = note;
        m_sounding = velocity != 0;
        m_log.Add(note, velocity);
    }

private:
    NoteLog& m_log;
    int m_current = 0;
    bool m_sounding = false;
};
