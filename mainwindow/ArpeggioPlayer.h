// The arpeggio as a GUI-thread state machine: each note is marked, sounded at least 5 ms
// later, held at least 40 ticks (1/60 s each) and released, then the next note is marked.
// Note-on times are absolute deadlines counted from the start of the run; each step leaves a
// small margin for the timer's wake-up latency, so a late wake never pushes later notes.
// The sound does not wait for the timer: each note's start and end are queued on the voice's
// audio clock at its deadline, where they land on their exact sample, one note ahead of the
// marking, so that a late timer wake-up (or a sound server that takes the synthesiser's output
// in bursts) never moves a note. The timer only marks and releases the keys.
#pragma once

#include "mainwindow/NoteVoice.h"

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QTimer>

#include <memory>

// What one note of the arpeggio needs from the window at the moment it is played.
struct ArpeggioNoteParams {
    int tonalite = 0;
    int firstMidiNote = 0;
    int octaveSelected = 1;
    int malletOffset = 0;
};

// What a run reads of the window: the voice it plays on, and each note's settings and
// velocity at the moment the note is queued. What it tells the window leaves as signals.
class ArpeggioHost {
public:
    virtual ~ArpeggioHost() = default;
    virtual std::unique_ptr<NoteVoice> MakeArpeggioVoice() = 0;
    virtual ArpeggioNoteParams ArpeggioParams() const = 0;
    virtual int ArpeggioVelocity() const = 0;
};

class ArpeggioPlayer : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 kSoundDelayNs = 5'000'000;
    static constexpr qint64 kHoldNs = 40LL * 1'000'000'000 / 60; // 40 ticks
    static constexpr qint64 kWakeMarginNs = 2'000'000;
    static constexpr qint64 kStepNs = kSoundDelayNs + kHoldNs + kWakeMarginNs;

    // When note i is due to sound, counted from the start of the run.
    static constexpr qint64 NoteOnDeadlineNs(int i) { return i * kStepNs + kSoundDelayNs; }

    explicit ArpeggioPlayer(ArpeggioHost& host, QObject* parent = nullptr);
    ~ArpeggioPlayer() override;

    // Plays the positions once, in the order given. An empty list ends at once.
    void Start(const QList<int>& positions);

    // Cancels the run: no further note, the sounding one switched off, no end-of-run steps.
    void Stop();

    bool IsRunning() const { return state_ != State::Idle; }

    // Nanoseconds since the run started, on the clock the keys are marked by.
    qint64 ElapsedNs() const { return clock_.nsecsElapsed(); }
    // The start of the run on the voice's clock, in milliseconds: note i is queued for the
    // first moment at or after StartMs() + NoteOnDeadlineNs(i) on which a note starts exactly.
    double StartMs() const { return startMs_; }

signals:
    void started();
    // A note's key is marked: the keyboard marker and the degree cell of its position, and
    // the MIDI note that sounds.
    void noteMarked(int markerIndex, int cellIndex, int midiNote);
    void noteReleased();
    // The run played its last note (not after Stop).
    void finished();

private:
    enum class State { Idle, Sounding };

    void MarkCurrent();
    // Works out note i from the window's settings now and queues its start and end.
    void QueueSound(int i);
    void OnTimeout();
    void ArmFor(qint64 deadlineNs);
    void Finish();

    ArpeggioHost& host_;
    QTimer timer_;
    QElapsedTimer clock_;
    State state_ = State::Idle;
    QList<int> positions_;
    int index_ = 0;
    int note_ = 0;
    // The note queued for each position so far: the key marked is the note that sounds.
    QList<int> queuedNotes_;
    double startMs_ = 0.0;
    qint64 offNs_ = 0;
    std::unique_ptr<NoteVoice> voice_;
};
