// One note player leased for one playback run. Destroying it switches off a note that still
// sounds, so a run that is cut short never leaves a note hanging. Notes are either played at
// once or queued for a moment on the voice's audio clock, where they start on their own sample
// whatever the GUI thread is doing.
#pragma once

class NoteVoice {
public:
    virtual ~NoteVoice() = default;

    // Velocity 0 switches the note off.
    virtual void PlayNote(int note, int velocity) = 0;

    // The clock queued notes are counted on, in milliseconds.
    virtual double NowMs() const = 0;
    // The first moment at or after atMs on which a note queued now starts exactly.
    virtual double AlignedMs(double atMs) const { return atMs; }
    // Queues a note start (velocity 0: its end) for the moment atMs; a moment already past
    // sounds at once.
    virtual void PlayNoteAt(int note, int velocity, double atMs) = 0;
    // Takes back every queued note that has not sounded yet.
    virtual void CancelPending() = 0;
};
