// A stream of the application's to the desktop's sound server, whichever way it goes: through the
// PulseAudio protocol (ServerOutput), or as a node in PipeWire's own graph (PipeWireOutput). Both
// render through the same Render on their own thread and keep the same adaptive buffer, whose
// rules and counts are here; each applies them to its server.
//
// Adaptive (the synthesiser's): it starts with a short buffer, doubles it each time the stream runs
// dry while something sounds (up to the longest given, at most once in 200 ms), halves it again
// while notes sound once the stream has kept up for a few seconds, is short again after a stretch
// of silence, and is corked (or idle) once nothing has sounded for a longer one, so
// that neither the process nor the server does work for it; a Wake (a note asked for) plays it
// again, and its first render takes the note whole. A run of notes placed ahead on the
// synthesiser's clock (a metronome, an arpeggio) that begins when no note has been played live for
// a while gets a desktop player's buffer until the silence after it: such notes are all heard later
// alike, not late one against another, and a short buffer would only run dry. One that begins while
// a player plays keeps the short buffer, for playing along, and one under way is short again from
// the first note played along with it.
#pragma once

#include "sound/CorkedSpells.h"
#include "sound/RealtimePriority.h"
#include "sound/ServerRequestTiming.h"

#include <QLoggingCategory>

#include <atomic>
#include <cstdint>
#include <sys/types.h>

// Each dry run, cork and wake, for a person or a benchmark counting them
// (QT_LOGGING_RULES="harmovia.sound.stream.debug=true").
Q_DECLARE_LOGGING_CATEGORY(lcStream)

class ServerStreamOutput {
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

    virtual ~ServerStreamOutput() = default;
    ServerStreamOutput(const ServerStreamOutput&) = delete;
    ServerStreamOutput& operator=(const ServerStreamOutput&) = delete;

    // The server went away, or dropped the stream; told once through the failure callback.
    bool Failed() const { return failed_.load(); }
    // Something is about to sound: a corked stream plays again, and one about to be corked is not.
    // Cheap when it plays; safe from any thread.
    virtual void Wake() = 0;
    // As Wake, for a note played as it is asked for (a key, MIDI input).
    void WakeLive();
    // As Wake, for notes placed ahead on the synthesiser's clock.
    void WakePlacedAhead();
    bool Corked() const { return corked_.load(); }
    // The buffer asked for now, in frames.
    int BufferFrames() const { return frames_.load(std::memory_order_relaxed); }
    // The buffer it is short again to after a silence: frames, or steadyFrames once it ran dry.
    int ShortestFrames() const { return shortest_.load(std::memory_order_relaxed); }
    // Times the stream ran dry (or missed the graph's cycle) since it was opened.
    int DryRuns() const { return dryRuns_.load(std::memory_order_relaxed); }
    // Times it was corked since it was opened.
    int Corks() const { return corks_.load(std::memory_order_relaxed); }
    // How long it has stood corked since it was opened, the spell under way included (until the
    // stream failed): the time the synthesiser's clock did not run for it.
    std::int64_t CorkedNs() const { return corkedSpells_.Ns(); }

    // Each of the server's requests (or graph cycles) since the stream was opened: how long it
    // took to answer (render and write), the time between one and the next while the stream
    // plays, and the page faults taken while answering.
    using Timing = ServerRequestTiming::Summary;
    Timing RequestTiming() const { return requests_.Summarise(); }

protected:
    ServerStreamOutput() = default;
    // The stream's thread tid at real-time priority, as the system grants it; said once a process
    // when neither SCHED_FIFO nor RealtimeKit does. which names the thread in the debug log.
    static hv::RealtimeGrant RaiseToRealtime(pid_t tid, const char* which);
    void SetBuffer(const Buffer& buffer);

    // On the output's thread after frames rendered: whether the buffer changed (short again after a
    // stretch of silence), and whether the stream is to be corked now (corked_ is then set).
    struct Rendered {
        bool bufferChanged = false;
        bool cork = false;
    };
    Rendered AfterRender(int frames, bool sounding);
    // On the output's thread, the stream ran dry while playing: true when the buffer changed.
    bool RanDry();
    // On the output's thread before a render: true when a run placed ahead raised the buffer.
    bool FollowWhatIsPlayed();
    // Corked: the next spell of sound starts on the shortest buffer; true when it changed.
    bool BackToShortest()
    {
        raisedAt_ = 0;
        return frames_.exchange(shortest_.load()) != shortest_.load();
    }
    // The steady clock's time AfterRender decided to cork at.
    std::int64_t CorkedAt() const { return corkedAt_.load(); }
    // The first failure: true once; the corked spell ends there (the engine keeps the clock).
    bool MarkFailed();
    // Wake's part: true when the stream stands corked and must be played again.
    bool MarkWoken();
    // The requests' timing so far, logged (at debug) when the stream corks or closes.
    void LogTiming(const char* when) const;

    Buffer buffer_;
    std::atomic<int> frames_{0};
    std::atomic<int> shortest_{0};
    std::atomic<bool> failed_{false};
    // Set before the output decides to cork, cleared when it does not; woken_ set by each Wake.
    // Both sequentially consistent: a Wake either sees corked_ or is seen by the output.
    std::atomic<bool> corked_{false};
    CorkedSpells corkedSpells_;
    std::atomic<int> corks_{0};
    ServerRequestTiming requests_;

private:
    // After a dry run with a buffer of frames: the shortest buffer made steady where frames was it;
    // true when the buffer changed.
    bool KeepAMargin(int frames);
    // While notes sound: a step down when the buffer grew for dry runs and the stream has kept up
    // for a while since; true when the buffer changed.
    bool StepDownOnceKeptUp();

    std::atomic<bool> woken_{false};
    std::atomic<std::int64_t> corkedAt_{0};
    // Set by WakePlacedAhead, taken by the output; when a note was last played live.
    std::atomic<bool> placedAhead_{false};
    std::atomic<std::int64_t> playedLiveAt_{0};
    // On the output's thread: the silent frames so far, and when the buffer last grew.
    int quietFrames_ = 0;
    std::int64_t grownAt_ = 0;
    // When the buffer was raised for a run placed ahead (0: it is not so now).
    std::int64_t raisedAt_ = 0;
    // When the last starved stretch began (its first dry run), and the buffer last stepped down.
    std::int64_t lastDryAt_ = 0;
    std::int64_t steppedDownAt_ = 0;
    std::atomic<int> dryRuns_{0};
};
