// The echo of received notes on the synthesiser, sounded on the side that receives them, so that a
// busy GUI thread never holds a note back: RtMidi's thread (Receive), or JACK's cycle with the
// events it read, before it renders (Take; the GUI thread's own drain where the synthesiser plays
// elsewhere). Which notes sound is decided here alone, by held notes of its own; the owner's
// thread only aims it (SoundOn) and ends the notes of a source lost or switched away (Release).
// One lock, which JACK's cycle only tries; FluidSynth's own lock is met in each note.
#pragma once

#include "sound/HeldNotes.h"
#include "sound/JackMidiQueue.h"
#include "sound/MidiMessages.h"

#include <array>
#include <functional>
#include <mutex>
#include <vector>

class SoundEngine;
struct _fluid_synth_t;

class MidiEcho {
public:
    using Source = hv::HeldNotes::Source;

    explicit MidiEcho(SoundEngine& engine);
    MidiEcho(const MidiEcho&) = delete;
    MidiEcho& operator=(const MidiEcho&) = delete;

    // The owner's thread: the synthesiser and channel the echo sounds on; null for none, and the
    // notes it sounds end. Held notes are followed all the same, and sound only when pressed again.
    void SoundOn(_fluid_synth_t* synth, int channel);

    // The receiving thread: one packet.
    void Receive(Source source, const std::vector<unsigned char>& bytes);
    // JACK's cycle, which does not wait (false: the owner's thread holds the echo, and the events
    // are taken in the next period), or the owner's thread, which waits.
    bool Take(const JackMidiQueue::EchoEvent* events, size_t count, bool wait);

    // The owner's thread: ends the held notes for which release(source, channel) says so.
    void Release(const std::function<bool(Source, int channel)>& release);

private:
    void TakeLocked(Source source, const hv::MidiMessage& message);
    void Sound(int note, int velocity);

    SoundEngine& engine_;
    std::mutex mutex_;
    hv::HeldNotes held_;
    _fluid_synth_t* synth_ = nullptr;
    int channel_ = -1;
    // The channel each sounding note was started on, so that its note-off reaches it after the
    // instrument (and with it the channel) changed; -1 when it does not sound.
    std::array<signed char, 128> started_;
};
