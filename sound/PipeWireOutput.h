// The synthesiser's stream as a node in PipeWire's own graph (libpipewire): its process callback
// renders on PipeWire's data thread, in the graph's cycle, as a JACK client does, so that neither
// a request nor a write waits for a sound server's main thread (pipewire-pulse's is not real-time).
//
// Adaptive as ServerOutput's stream: the node asks for a short cycle (half its buffer) while it
// sounds, a longer one after it missed cycles or for a run of notes placed ahead, and goes
// inactive (out of the graph, which keeps its own quantum) once nothing has sounded for a while.
// A Wake makes it active again; its first cycle renders the note whole.
#pragma once

#include "sound/RealtimePriority.h"
#include "sound/ServerStreamOutput.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <sys/types.h>

struct pw_context;
struct pw_core;
struct pw_stream;
struct pw_thread_loop;
struct spa_hook;
struct spa_io_position;

class PipeWireOutput final : public ServerStreamOutput {
public:
    // A stream on the PipeWire daemon the environment names; null when none answers or it
    // refuses the stream. failed is called once, on the stream's loop thread, when the daemon
    // goes away or drops the stream.
    static std::unique_ptr<PipeWireOutput> Open(const char* streamName, double sampleRate, Buffer buffer,
                                                Render render, void* user, std::function<void()> failed);
    ~PipeWireOutput() override;

    // From the data thread (a note queued while the synthesiser renders) without the loop's lock.
    void Wake() override;
    // How the data thread is scheduled (known shortly after its first cycle).
    hv::RealtimeGrant Priority() const { return priority_.load(); }

private:
    struct Hooks;

    PipeWireOutput();
    bool Connect(const char* streamName, double sampleRate);
    void Fail();
    // The data thread, each cycle.
    void Process();
    void NoteScheduling();
    // The loop thread: the data thread at real-time priority, as the system grants it.
    void RaiseDataThread();
    void MissedCycles();
    // From the data thread: the node's latency for frames_, set on the loop thread.
    void AskBuffer();
    // From the data thread: member runs on the loop thread, its lock held.
    void OnLoopThread(void (PipeWireOutput::*member)());
    // The loop thread, its lock held.
    void SetLatency();
    void GoIdle();
    void Activate();

    pw_thread_loop* loop_ = nullptr;
    pw_context* context_ = nullptr;
    pw_core* core_ = nullptr;
    pw_stream* stream_ = nullptr;
    std::unique_ptr<Hooks> hooks_;
    // Set on the loop thread, read on the data thread.
    std::atomic<spa_io_position*> position_{nullptr};
    Render render_ = nullptr;
    void* user_ = nullptr;
    std::function<void()> onFailure_;
    int rate_ = 48000;
    std::atomic<hv::RealtimeGrant> priority_{hv::RealtimeGrant::None};
    std::atomic<pid_t> dataThread_{0};
    std::atomic<bool> connected_{false};
    // Set when the node is active again: the graph's position goes on from elsewhere.
    std::atomic<bool> resumed_{false};
    // On the data thread.
    bool scheduleSeen_ = false;
    std::uint64_t lastPosition_ = 0;
    std::uint64_t lastDuration_ = 0;
};
