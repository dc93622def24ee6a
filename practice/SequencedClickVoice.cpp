#include "practice/SequencedClickVoice.h"

#include "sound/DrumKitMidi.h"

SequencedClickVoice::SequencedClickVoice(SoundEngine& engine, DrumKitMidi& drumKit)
    : sequencer_(engine)
    , drumKit_(drumKit)
{
}

void SequencedClickVoice::Click(bool firstBeat, int velocity, double atMs)
{
    drumKit_.PlayNote(firstBeat, velocity, sequencer_, atMs);
}
