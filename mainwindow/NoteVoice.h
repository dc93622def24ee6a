// One note player leased for one playback run. Destroying it switches off a note that still
// sounds, so a run that is cut short never leaves a note hanging.
#pragma once

class NoteVoice {
public:
    virtual ~NoteVoice() = default;

    // Velocity 0 switches the note off.
    virtual void PlayNote(int note, int velocity) = 0;
};
