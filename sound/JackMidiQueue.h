// What crosses from JACK's cycle to the owner's thread: every event of "HV In", whole and tagged
// with its source, in a lock-free ring, and the one wake (an eventfd) that has the owner's event
// loop read them. The cycle writes (Push, Wake); the owner's thread reads (Drain). A second ring
// carries the echo's messages (notes, and those that end a channel's notes) to whichever thread
// sounds them (PushEcho, DrainEcho). The rings are touched whole when made, so the cycle's first
// write to a page is not a page fault; an eventfd write neither blocks nor allocates.
#pragma once

#include <QtGlobal>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

class JackMidiQueue {
public:
    // A source of "HV In" as the events it sent are tagged: its port, 0 when not known.
    using MidiSource = quintptr;
    using MidiHandler = std::function<void(MidiSource source, const std::vector<unsigned char>&)>;

    // A message for the echo, read whole from an event, and its source.
    struct EchoEvent {
        MidiSource source;
        uint8_t status;
        uint8_t data1;
        uint8_t data2;
    };
    // Takes a batch of the echo's messages; false when it keeps none of them for now (wait false:
    // it does not wait for its lock).
    using EchoFunction = bool (*)(void* user, const EchoEvent* events, size_t count, bool wait);

    JackMidiQueue();
    ~JackMidiQueue();
    JackMidiQueue(const JackMidiQueue&) = delete;
    JackMidiQueue& operator=(const JackMidiQueue&) = delete;

    // The cycle: queues one event whole; false when it does not fit (it is dropped, never cut).
    bool Push(MidiSource from, const unsigned char* bytes, uint32_t size);
    // The cycle: queues a message for the echo; false when the ring is full.
    bool PushEcho(const EchoEvent& event);
    // One reader at a time (JackCycle::ApplyEcho): the echo's messages handed to echo in order,
    // in batches, until it keeps one; without echo they are dropped. With bounded, one pass of
    // the owner's thread's share (DrainBudget) at most. True when messages are left. Allocates
    // nothing.
    bool DrainEcho(EchoFunction echo, void* user, bool wait, bool bounded = false);
    // Any thread: has the owner's thread look (the descriptor becomes readable).
    void Wake();

    // The owner's thread: the descriptor its event loop watches, and the wake taken.
    int WakeDescriptor() const { return wakeFd_; }
    void TakeWake();
    // Hands received events to handler for one bounded pass; true when some are left.
    bool Drain(const MidiHandler& handler);

private:
    // A jack_ringbuffer_t, which libjack declares without a tag that could be named here.
    void* midiRing_ = nullptr;
    void* echoRing_ = nullptr;
    int wakeFd_ = -1;
};
