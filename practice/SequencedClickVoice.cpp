#include "practice/SequencedClickVoice.h"

#include "sound/DrumKitMidi.h"

SequencedClickVoice::SequencedClickVoice(SoundEngine& engine, DrumKitMidi& drumKit)
    : sequencer_(engine)
    , drumKit_(drumKit)
{
    // Clicks are queued on the audio thread: the voice's player is made here, on this one.
    drumKit_.InitNotePlayer();
}

void SequencedClickVoice::Click(bool firstBeat, int velocity, double atMs)
{
    drumKit_.PlayNote(firstBeat, velocity, sequencer_, atMs);
}
