/*
 * Schedules clicks and call-backs on the note sequencer, at times on its own clock, with the
 * channel and keys taken from the drum kit.
 */
#include "practice/SequencedClickVoice.h"

#include "sound/DrumKitMidi.h"

SequencedClickVoice::SequencedClickVoice(SoundEngine& engine, DrumKitMidi& drumKit,
                                         std::function<double()> wallMs)
    : sequencer_(engine), drumKit_(drumKit), wallMs_(std::move(wallMs))
{
}

void SequencedClickVoice::SetCallBack(std::function<void()> handler)
{
    // An empty handler is passed on as empty: wrapped in the lambda below it would look set, and
    // calling it would throw.
    if (!handler) {
        sequencer_.SetTimerHandler({});
        return;
    }
    sequencer_.SetTimerHandler([handler = std::move(handler)](std::uintptr_t) { handler(); });
}

ClickSound SequencedClickVoice::Sound()
{
    return {drumKit_.ClickChannel(), drumKit_.ClickKey(true), drumKit_.ClickKey(false)};
}

void SequencedClickVoice::Click(const ClickSound& sound, bool firstBeat, int velocity, double atMs)
{
    // Velocity 0 is a silent click: it counts as a beat but must not end a sounding one.
    if (velocity <= 0 || sound.channel < 0)
        return;
    sequencer_.NoteOnAt(sound.channel, firstBeat ? sound.firstBeatKey : sound.otherBeatKey, velocity, atMs);
}
