// The synthesiser's rendering kept off JACK's process cycle. A thread of its own renders the next
// period while the server runs the current one; the cycle only copies the period rendered before
// and asks for the next. The cycle, which also takes "HV In"'s events, then ends within
// microseconds whatever the synthesiser costs: on an asynchronous server a client still busy
// with its last cycle when the next begins has that cycle's MIDI written over by the source.
// The price is one period of latency.
//
// Real-time path: Cycle() runs on JACK's thread and may not wait, lock, allocate or touch fresh
// memory. The buffers are made and touched whole at construction; the two threads hand them over
// through one atomic state and a semaphore, whose post never blocks. Waking another thread is the
// dearest thing a cycle does (on a virtual machine each wake crosses to the host), so the cycle
// wakes the render thread alone, which passes on what the cycle has for the owner's thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <semaphore.h>
#include <sys/types.h>
#include <thread>
#include <vector>

class RenderAhead {
public:
    // Fills both channels with frames samples; called on the render thread.
    using RenderFunction = void (*)(void* user, float* left, float* right, int frames);
    // Tells another thread that the cycle has something for it; called on the render thread.
    using NotifyFunction = void (*)(void* user);
    // JACK's largest period: a longer one plays silence.
    static constexpr int kMaxFrames = 8192;

    RenderAhead(RenderFunction render, void* user, NotifyFunction notify = nullptr,
                void* notifyUser = nullptr);
    ~RenderAhead();
    RenderAhead(const RenderAhead&) = delete;
    RenderAhead& operator=(const RenderAhead&) = delete;

    // Starts the render thread, at SCHED_FIFO priority when priority > 0 (just below JACK's
    // client threads, so that every client's cycle goes first), from the process itself or from
    // RealtimeKit. Where neither grants it, a thread at normal priority would be late for a
    // real-time cycle: no thread is kept, and each cycle renders its own period after its MIDI,
    // as a JACK client does. With priority 0 (a server without real-time threads) the thread runs
    // at normal priority, as the cycle does. May wait for the system bus: not on the GUI thread.
    void Start(int priority);
    // Ends the render thread (waits for the render under way).
    void Stop();
    bool IsRealtime() const { return realtime_.load(std::memory_order_relaxed); }
    // A thread of its own renders (false: each cycle renders its own period).
    bool IsRendering() const { return running_.load(std::memory_order_relaxed); }

    // On JACK's thread: left and right get the period rendered since the last cycle (silence
    // when it is not done yet or was rendered for another period size), and the next one is
    // asked for; with notify, the notify function is called on the render thread (true), or not
    // at all when the thread does not run (false). Never waits for the thread; renders the period
    // itself where Start kept no thread.
    bool Cycle(float* left, float* right, int frames, bool notify = false);

    // Cycles that found the period not rendered yet and played silence.
    uint64_t LateCycles() const { return late_.load(std::memory_order_relaxed); }
    // A period rendered and waiting for the next cycle.
    bool PeriodReady() const { return state_.load() == kReady; }

private:
    enum State : int { kIdle, kAsked, kReady };
    void Run();

    RenderFunction render_;
    void* user_;
    NotifyFunction notify_;
    void* notifyUser_;
    std::atomic<bool> notifyAsked_{false};
    std::vector<float> left_;
    std::vector<float> right_;
    // Who owns the buffers: the render thread from kAsked until it stores kReady, the cycle
    // otherwise.
    std::atomic<int> state_{kIdle};
    std::atomic<int> askedFrames_{0};
    int readyFrames_ = 0;
    std::atomic<uint64_t> late_{0};
    std::atomic<bool> stop_{false};
    // The thread runs and takes requests (read on JACK's thread).
    std::atomic<bool> running_{false};
    std::atomic<bool> realtime_{false};
    // The render thread's kernel id, which it tells Start (a member: the thread may still be
    // waking Start when Start has returned).
    std::atomic<pid_t> threadId_{0};
    // Start found no real-time priority for the thread: the cycle renders.
    std::atomic<bool> inCycle_{false};
    sem_t wake_{};
    std::thread thread_;
};
