/*
 * Turns received MIDI messages into note-ons and note-offs on a FluidSynth synthesiser. Packets
 * and queued events both end in TakeLocked, which asks the held notes whether a message changes
 * what sounds and passes the result to Sound. The public methods that change this state take the
 * one mutex, so TakeLocked and Sound rely on their caller holding it.
 */
#include "sound/MidiEcho.h"

#include "sound/SoundEngine.h"

#include <algorithm>
#include <fluidsynth.h>

MidiEcho::MidiEcho(SoundEngine& engine) : engine_(engine)
{
    // Channel 0 is a real channel, so zero could not stand for a silent note.
    started_.fill(-1);
}

void MidiEcho::SoundOn(fluid_synth_t* synth, int channel)
{
    const std::lock_guard lock(mutex_);
    // The sounding notes end while synth_ still points to the synthesiser they were started on.
    if (!synth || channel < 0) {
        for (int note = 0; note < int(started_.size()); ++note)
            Sound(note, 0);
    }
    synth_ = synth;
    channel_ = synth ? channel : -1;
}

void MidiEcho::Receive(Source source, const std::vector<unsigned char>& bytes)
{
    const std::lock_guard lock(mutex_);
    hv::ForEachMidiMessage(bytes.data(), bytes.size(),
                           [&](const hv::MidiMessage& message) { TakeLocked(source, message); });
}

bool MidiEcho::Take(const JackMidiQueue::EchoEvent* events, size_t count, bool wait)
{
    // The lock is created open, so that wait can choose between blocking and a single try; a
    // failed try takes none of the events.
    std::unique_lock lock(mutex_, std::defer_lock);
    if (wait)
        lock.lock();
    else if (!lock.try_lock())
        return false;
    for (size_t i = 0; i < count; ++i) {
        const int bytes[] = {events[i].status, events[i].data1, events[i].data2};
        TakeLocked(events[i].source, hv::ReadMidiMessage(bytes, 3));
    }
    return true;
}

void MidiEcho::Release(const std::function<bool(Source, int)>& release)
{
    const std::lock_guard lock(mutex_);
    held_.Release(release, [this](int note, int) { Sound(note, 0); });
}

void MidiEcho::TakeLocked(Source source, const hv::MidiMessage& message)
{
    if (const std::optional<hv::MidiNote>& note = message.note) {
        // A release of a note that another source or channel still holds leaves it sounding.
        if (held_.Take(source, *note))
            Sound(note->note, note->on ? note->velocity : 0);
    } else if (hv::IsAllNotesOff(message)) {
        const int channel = message.status & 0x0F;
        held_.Release([&](Source s, int c) { return s == source && c == channel; },
                      [this](int note, int) { Sound(note, 0); });
    }
}

void MidiEcho::Sound(int note, int velocity)
{
    if (note < 0 || note > 127)
        return;
    signed char& started = started_[size_t(note)];
    if (velocity == 0) {
        // The note-off goes to the channel remembered at the start: note 60 begun on channel 0
        // ends there even when channel_ is 3 by now.
        if (started >= 0 && synth_)
            fluid_synth_noteoff(synth_, started, note);
        started = -1;
        return;
    }
    if (!synth_)
        return;
    fluid_synth_noteon(synth_, channel_, note, std::min(velocity, 127));
    started = static_cast<signed char>(channel_);
    engine_.WakeLive();
}
