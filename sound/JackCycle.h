// JACK's process callback, run on the server's real-time thread once a cycle, as a plain JACK
// synthesiser runs: the events of "HV In" first, each whole and tagged with the source port it
// came from, into the queue to the owner's thread and to the echo; then the echo's notes handed
// to the synthesiser and the period rendered into the outputs; then, where the render took the
// server into its next cycle, "HV In" read again (see RepeatedReads); then one wake at most.
//
// Real-time path. What Process and everything it calls may touch: the ports and the tagged
// sources through atomics the other threads set; the queue's rings, touched whole when they were
// made; the synthesiser's render (SynthRender) and the echo (MidiEcho, whose lock it only tries);
// the members below that are the cycle's own. What it may not: a lock the GUI thread holds for
// long or waits on (FluidSynth's own, which each of its calls takes for a moment, as in any
// synthesiser), an allocation, memory not touched beforehand, a system call but one wake: the
// owner's eventfd.
//
// The echo: the cycle queues the notes of "HV In" for it and hands them over before it renders
// (ApplyEcho), so that they sound in the period they came in, whatever the GUI thread is doing. A
// period that finds the owner's thread holding the echo leaves them for the next. One reader at a
// time: a flag the cycle only tries.
#pragma once

#include "sound/JackMidiQueue.h"
#include "sound/RepeatedReads.h"

#include <atomic>
#include <cstdint>

class JackSources;
struct _jack_client;
struct _jack_port;

class JackCycle {
public:
    // Reads what sources tags and sends the events through queue; client is the owner's handle,
    // asked for the server's frame time.
    JackCycle(const std::atomic<_jack_client*>& client, const JackSources& sources, JackMidiQueue& queue);
    JackCycle(const JackCycle&) = delete;
    JackCycle& operator=(const JackCycle&) = delete;

    // The process callback; cycle is this object.
    static int Process(unsigned frames, void* cycle);

    // The owner's thread. Our ports, as the cycle reads them: set once made, cleared before they go.
    void SetOutputs(_jack_port* left, _jack_port* right);
    _jack_port* Left() const { return left_.load(); }
    void SetMidiIn(_jack_port* port) { midiIn_.store(port); }
    _jack_port* MidiIn() const { return midiIn_.load(); }
    _jack_port* TakeMidiIn() { return midiIn_.exchange(nullptr); }
    void ClearPorts();
    // Fills both channels with frames samples, on JACK's thread.
    using RenderFunction = void (*)(void* user, float* left, float* right, int frames);
    // Set once, before the output ports (which the cycle reads first).
    void SetRender(RenderFunction render, void* user);
    bool HasRender() const { return render_ != nullptr; }

    // The owner's thread: the echo that the notes received are handed to, null for none. Waits for
    // a hand-over under way; messages still queued for the echo before are dropped.
    void SetEcho(JackMidiQueue::EchoFunction echo, void* user);
    // The echo's messages queued until now handed to it: the cycle only tries (wait false), the
    // owner's thread waits for the cycle's turn. With bounded, one share of the owner's thread
    // (DrainBudget) at most; true when messages are left.
    bool ApplyEcho(bool wait, bool bounded = false);
    // True when the cycle hands the echo its messages each period (it renders for our outputs).
    bool EchoesInCycle() const { return left_.load() != nullptr; }

    // Cycles begun so far.
    uint64_t Cycles() const { return cycles_.load(std::memory_order_acquire); }
    // Events dropped because the queue to the owner's thread was full.
    uint64_t DroppedMidi() const { return droppedMidi_.load(std::memory_order_relaxed); }
    // Events (or whole cycles of them) found again as an earlier read took them, taken once.
    uint64_t SkippedRepeats() const { return skippedRepeats_.load(std::memory_order_relaxed); }

private:
    // True when events were queued for the owner's thread.
    // inStep: see Process.
    bool ReadMidi(_jack_port* in, unsigned frames, bool inStep);

    const std::atomic<_jack_client*>& client_;
    const JackSources& sources_;
    JackMidiQueue& queue_;
    std::atomic<_jack_port*> left_{nullptr};
    std::atomic<_jack_port*> right_{nullptr};
    std::atomic<_jack_port*> midiIn_{nullptr};
    std::atomic<uint64_t> cycles_{0};
    RenderFunction render_ = nullptr;
    void* renderUser_ = nullptr;
    // The cycle queues messages for the echo.
    std::atomic<bool> echoWanted_{false};
    // Held by the thread handing the echo its messages; echo_ and echoUser_ change under it.
    std::atomic_flag echoBusy_;
    JackMidiQueue::EchoFunction echo_ = nullptr;
    void* echoUser_ = nullptr;
    // What earlier reads took: on an asynchronous server a client can be run before its source in
    // a late cycle, or twice in one cycle it was late for, and find events it took already.
    hv::RepeatedReads repeated_;
    // The real-time thread's own: when our last run began, and whether it ended in that cycle.
    uint32_t lastBegan_ = 0;
    bool lastEndedInCycle_ = false;
    bool ranBefore_ = false;
    std::atomic<uint64_t> droppedMidi_{0};
    std::atomic<uint64_t> skippedRepeats_{0};
};
