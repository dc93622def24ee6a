// A stream of the application's to a PulseAudio server (PulseAudio itself, or PipeWire through
// pipewire-pulse): the synthesiser's, and the favourites player's. FluidSynth's own driver asks for one
// period as the server's whole buffer and lets the server pick the request size: through pipewire-pulse that
// request becomes the node's latency. This stream asks for both explicitly, renders what the server asks
// for when it asks (libpulse's own thread, at real-time priority where granted), and reports the first
// failure (the server went away, or dropped the stream) once.
//
// Adaptive (the synthesiser's): it starts with a short buffer, doubles it each time the stream runs
// dry while something sounds (up to the longest given, at most once in 200 ms), is short again
// after a stretch of silence, and is corked once nothing has sounded for a longer one, so that
// neither the process nor the server does work for it; a Wake (a note asked for) uncorks it, and
// the server's first request, for the whole emptied buffer, takes the note whole. A run of notes
// placed ahead on the synthesiser's clock (a metronome, an arpeggio) that begins when no note has
// been played live for a while gets a desktop player's buffer (under PipeWire, and the desktop's
// own graph cycle) until the silence after it: such notes are all heard later alike, not late one
// against another, and a short buffer would only run dry. One that begins while a player plays
// keeps the short buffer, for playing along, and one under way is short again from the first note
// played along with it.
#pragma once

#include "sound/CorkedSpells.h"
#include "sound/RealtimePriority.h"
#include "sound/ServerRequestTiming.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

struct pa_context;
struct pa_defer_event;
struct pa_mainloop_api;
struct pa_server_info;
struct pa_stream;
struct pa_threaded_mainloop;

class ServerOutput {
public:
    // Fills frames of interleaved stereo samples; called on the output's thread. Returns false when
    // nothing sounds and nothing is to come (those frames were silence and nothing is queued).
    using Render = bool (*)(void* user, float* interleaved, int frames);

    struct Buffer {
        // The server keeps up to frames and asks for request frames at a time: the stream runs dry
        // only when it is late by more than their difference.
        int frames = 4096;
        int request = 1024;
        // Adaptive: grown up to this after each dry run (frames and request alike); 0 keeps it.
        int longestFrames = 0;
        // Adaptive: corked after this many frames in which Render said nothing sounds; 0 never.
        int quietFrames = 0;
        // Adaptive: back to the shortest after this many such frames (a change of buffer in
        // silence is not heard).
        int shrinkAfterFrames = 0;
        // Adaptive: at least this for a run of notes placed ahead that begins when none was
        // played live in the last few seconds, until the silence after it; 0 never.
        int placedAheadFrames = 0;
        // Adaptive, through PulseAudio: the shortest buffer from the stream's first dry run at
        // frames on, in sound or silence (the machine is later than that margin allows); 0 never.
        int steadyFrames = 0;
    };

    // Connects to the environment's server; null when none takes the stream. failed is called
    // once, on the output's thread, when the server goes away or drops the stream.
    static std::unique_ptr<ServerOutput> Open(const char* streamName, double sampleRate, Buffer buffer,
                                              Render render, void* user, std::function<void()> failed);
    ~ServerOutput();

    ServerOutput(const ServerOutput&) = delete;
    ServerOutput& operator=(const ServerOutput&) = delete;

    bool Failed() const { return failed_.load(); }
    // Something is about to sound: a corked stream plays again, and one about to be corked is not.
    // Cheap when it plays; safe from any thread but the output's own.
    void Wake();
    // As Wake, for a note played as it is asked for (a key, MIDI input).
    void WakeLive();
    // As Wake, for notes placed ahead on the synthesiser's clock.
    void WakePlacedAhead();
    bool Corked() const { return corked_.load(); }
    // The buffer asked for now, in frames.
    int BufferFrames() const { return frames_.load(std::memory_order_relaxed); }
    // The buffer it is short again to after a silence: frames, or steadyFrames once it ran dry.
    int ShortestFrames() const { return shortest_.load(std::memory_order_relaxed); }
    // Times the stream ran dry since it was opened.
    int DryRuns() const { return dryRuns_.load(std::memory_order_relaxed); }
    // Times it was corked since it was opened.
    int Corks() const { return corks_.load(std::memory_order_relaxed); }
    // How long it has stood corked since it was opened, the spell under way included (until the
    // stream failed): the time the synthesiser's clock did not run for it.
    std::int64_t CorkedNs() const { return corkedSpells_.Ns(); }

    // Each of the server's requests since the stream was opened: how long it took to answer
    // (render and write), the time between one and the next while the stream plays, and the
    // page faults taken while answering.
    using Timing = ServerRequestTiming::Summary;
    Timing RequestTiming() const { return requests_.Summarise(); }
    // How the stream's thread is scheduled.
    hv::RealtimeGrant Priority() const { return priority_; }

private:
    ServerOutput() = default;
    bool Connect(const char* streamName, double sampleRate);
    // libpulse's thread at real-time priority, as the system grants it.
    void RaiseLoopThread();
    void Fail();
    // A request of the server's, timed; WriteAsked answers it.
    void Write(size_t bytes);
    void WriteAsked(size_t bytes);
    void LogTiming(const char* when) const;
    void RanDry();
    // After a dry run with a buffer of frames: the shortest buffer made steady where frames was it.
    void KeepAMargin(int frames);
    // On libpulse's thread before a write: the buffer for what was asked to sound since the last.
    void FollowWhatIsPlayed();
    // The buffer asked of the server: frames_ and its request.
    void AskBuffer();
    // With the main loop's lock held.
    void Uncork();

    static void ContextState(pa_context* context, void* self);
    static void ServerInfo(pa_context* context, const pa_server_info* info, void* self);
    static void StreamState(pa_stream* stream, void* self);
    static void StreamWrite(pa_stream* stream, size_t bytes, void* self);
    static void StreamUnderflow(pa_stream* stream, void* self);
    static void Woken(pa_mainloop_api* api, pa_defer_event* event, void* self);

    pa_threaded_mainloop* loop_ = nullptr;
    pa_context* context_ = nullptr;
    pa_stream* stream_ = nullptr;
    // Fills what the server asked for while the stream was corked, on libpulse's thread.
    pa_defer_event* wakeEvent_ = nullptr;
    Render render_ = nullptr;
    void* user_ = nullptr;
    std::function<void()> onFailure_;
    Buffer buffer_;
    // Set once while the stream is made: the server is pipewire-pulse.
    bool onPipeWire_ = false;
    hv::RealtimeGrant priority_ = hv::RealtimeGrant::None;
    std::atomic<int> frames_{0};
    std::atomic<int> shortest_{0};
    std::atomic<bool> failed_{false};
    // Set before the output decides to cork, cleared when it does not; woken_ set by each Wake.
    // Both sequentially consistent: a Wake either sees corked_ or is seen by the output.
    std::atomic<bool> corked_{false};
    std::atomic<bool> woken_{false};
    // Set by WakePlacedAhead, taken by the output; when a note was last played live.
    std::atomic<bool> placedAhead_{false};
    std::atomic<std::int64_t> playedLiveAt_{0};
    // On libpulse's thread: the silent frames so far, and when the buffer last grew.
    int quietFrames_ = 0;
    std::int64_t grownAt_ = 0;
    // When the buffer was raised for a run placed ahead (0: it is not so now).
    std::int64_t raisedAt_ = 0;
    // When the last starved stretch began (its first dry run).
    std::int64_t lastDryAt_ = 0;
    CorkedSpells corkedSpells_;
    std::atomic<int> dryRuns_{0};
    std::atomic<int> corks_{0};
    ServerRequestTiming requests_;
};
