// The arpeggio as a GUI-thread state machine: each note is marked, sounded at least 5 ms
// later, held at least 40 ticks (1/60 s each) and released, then the next note is marked.
// Note-on times are absolute deadlines counted from the start of the run on the voice's clock,
// the audio the synthesiser has rendered; each step leaves a small margin, so a late wake never
// pushes later notes. Each note's start and end are queued on that clock at its deadline, where
// they land on their exact sample, one note ahead of the marking. Marks, releases and the end of
// the run follow the same clock, polled by a precise timer: when the output falls behind (a
// sound server short of the processor) they wait for the sound, and the run ends only once its
// last note's end has been rendered.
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
    // How often the voice's clock is read while a mark or a release is due: it moves in steps
    // of the output's period, which no timer can foresee.
    static constexpr int kPollMs = 2;

    // When note i is due to sound, counted from the start of the run.
    static constexpr qint64 NoteOnDeadlineNs(int i) { return i * kStepNs + kSoundDelayNs; }

    explicit ArpeggioPlayer(ArpeggioHost& host, QObject* parent = nullptr);
    ~ArpeggioPlayer() override;

    // Plays the positions once, in the order given. An empty list ends at once.
    void Start(const QList<int>& positions);

    // Cancels the run: no further note, every note it started switched off, no end-of-run steps.
    void Stop();

    bool IsRunning() const { return state_ != State::Idle; }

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
    // Waiting: the current note's mark is due; Sounding: its release is due.
    enum class State { Idle, Waiting, Sounding };

    // The voice's clock; the wall clock from the start when there is no voice.
    double NowMs() const;
    void MarkCurrent();
    // Works out note i from the window's settings now and queues its start and end.
    void QueueSound(int i);
    void OnTimeout();
    // Wakes when the clock may have reached atMs.
    void ArmFor(double atMs);
    void Finish();

    ArpeggioHost& host_;
    QTimer timer_;
    QElapsedTimer clock_;
    State state_ = State::Idle;
    QList<int> positions_;
    int index_ = 0;
    int note_ = 0;
    // The note queued for each position so far and the moment its end sounds: the key marked
    // is the note that sounds, and is released when it ends.
    QList<int> queuedNotes_;
    QList<double> queuedOffMs_;
    double startMs_ = 0.0;
    double offMs_ = 0.0;
    std::unique_ptr<NoteVoice> voice_;
};
