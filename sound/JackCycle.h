// JACK's process callback, run on the server's real-time thread once a cycle: the events of "HV
// In" first, each whole and tagged with the source port it came from, into the queue to the
// owner's thread; then the period RenderAhead rendered since the last cycle copied into the
// outputs; then one wake at most.
//
// Real-time path. What Process and everything it calls may touch: the ports, the tagged sources
// and the render-ahead through atomics the other threads set; the queue's ring and RenderAhead's
// buffers, touched whole when they were made; the members below that are the cycle's own. What
// it may not: a lock (none is shared with the GUI thread or any other), an allocation, memory not
// touched beforehand, a system call but one wake: the render thread's semaphore, which passes the
// owner's wake on, or where no render thread runs the owner's eventfd.
//
// The echo: the cycle queues the notes of "HV In" for it too, and the render thread hands them to
// it before each period (ApplyEcho), so that they sound whatever the GUI thread is doing and the
// cycle never waits on the synthesiser's lock. Where no render thread runs, the owner's thread
// hands them over as it reads the events. One reader at a time: a flag the render thread only tries.
#pragma once

#include "sound/JackMidiQueue.h"
#include "sound/RenderAhead.h"

#include <atomic>
#include <cstdint>
#include <memory>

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
    // Made once, before the output ports (which the cycle reads first); its render thread passes
    // the cycle's wake on.
    RenderAhead& MakeRenderAhead(RenderAhead::RenderFunction render, void* user);
    RenderAhead* Renderer() const { return renderAhead_.get(); }

    // The owner's thread: the echo that the notes received are handed to, null for none. Waits for
    // a hand-over under way; messages still queued for the echo before are dropped.
    void SetEcho(JackMidiQueue::EchoFunction echo, void* user);
    // The echo's messages queued until now handed to it: the render thread only tries (wait
    // false), the owner's thread waits for the render thread's turn.
    void ApplyEcho(bool wait);
    // True when the render thread hands the echo its messages each period.
    bool EchoesAhead() const;

    // Cycles begun so far.
    uint64_t Cycles() const { return cycles_.load(std::memory_order_acquire); }
    // Events dropped because the queue to the owner's thread was full.
    uint64_t DroppedMidi() const { return droppedMidi_.load(std::memory_order_relaxed); }
    // Cycles whose events were found again as the last cycle read them, taken once.
    uint64_t SkippedRepeats() const { return skippedRepeats_.load(std::memory_order_relaxed); }

private:
    // The render thread's render: the echo's messages first.
    static void RenderWithEcho(void* cycle, float* left, float* right, int frames);
    // True when events were queued for the owner's thread.
    bool ReadMidi(_jack_port* in, unsigned frames);
    // True when buffer holds, event for event, what the last read took in this server cycle or
    // the one before: the source's buffer as it was, not events sent again.
    bool ReadAlready(void* buffer, uint32_t count, unsigned frames);

    const std::atomic<_jack_client*>& client_;
    const JackSources& sources_;
    JackMidiQueue& queue_;
    std::atomic<_jack_port*> left_{nullptr};
    std::atomic<_jack_port*> right_{nullptr};
    std::atomic<_jack_port*> midiIn_{nullptr};
    std::atomic<uint64_t> cycles_{0};
    std::unique_ptr<RenderAhead> renderAhead_;
    // The same, for the owner's thread, which reads it while the loader makes it.
    std::atomic<RenderAhead*> ahead_{nullptr};
    RenderAhead::RenderFunction render_ = nullptr;
    void* renderUser_ = nullptr;
    // The cycle queues messages for the echo.
    std::atomic<bool> echoWanted_{false};
    // Held by the thread handing the echo its messages; echo_ and echoUser_ change under it.
    std::atomic_flag echoBusy_;
    JackMidiQueue::EchoFunction echo_ = nullptr;
    void* echoUser_ = nullptr;
    // The last events read: the server's frame time at the start of their cycle, and what they
    // were. On an asynchronous server a client can be run before its source in a late cycle, or
    // twice in one cycle it was late for, and find the source's buffer as it last read it.
    struct ReadCycle {
        uint32_t frameTime = 0;
        uint32_t count = 0;
        uint64_t hash = 0;
        bool valid = false;
    };
    ReadCycle lastRead_;
    std::atomic<uint64_t> droppedMidi_{0};
    std::atomic<uint64_t> skippedRepeats_{0};
};
