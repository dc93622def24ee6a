#include "sound/ServerStreamOutput.h"

#include <algorithm>

Q_LOGGING_CATEGORY(lcStream, "harmovia.sound.stream", QtInfoMsg)

namespace {

// As FluidSynth's own output threads ask, where the system grants it.
constexpr int kRealtimePriority = 60;
constexpr std::int64_t kGrowAtMostEveryNs = 200'000'000;
// Past the steady buffer, a dry run while notes sound grows it only this soon after another.
constexpr std::int64_t kDryAgainNs = 2'000'000'000;
// Grown for dry runs, the buffer comes down a step each time the stream has kept up this long.
constexpr std::int64_t kKeptUpNs = 5'000'000'000;
// A player playing along with a metronome pauses between phrases: the buffer stays short that long
// after a note played live.
constexpr std::int64_t kPlayedLiveSpellNs = 10'000'000'000;

std::int64_t SteadyNs()
{
    return ServerRequestTiming::SteadyNs();
}

} // namespace

hv::RealtimeGrant ServerStreamOutput::RaiseToRealtime(pid_t tid, const char* which)
{
    const hv::RealtimeGrant grant = hv::MakeRealtime(tid, kRealtimePriority);
    // Said once a process: a stream at normal priority keeps up only on a machine with time to spare.
    static std::atomic<bool> told{false};
    if (grant == hv::RealtimeGrant::None && !told.exchange(true))
        qCInfo(lcStream,
               "the sound server's stream runs at normal priority: neither SCHED_FIFO nor RealtimeKit "
               "granted a real-time one");
    qCDebug(lcStream, "stream thread at %s (%s)", hv::RealtimeGrantName(grant), which);
    return grant;
}

void ServerStreamOutput::SetBuffer(const Buffer& buffer)
{
    buffer_ = buffer;
    frames_.store(buffer.frames);
    shortest_.store(buffer.frames);
}

void ServerStreamOutput::WakeLive()
{
    playedLiveAt_.store(SteadyNs());
    Wake();
}

void ServerStreamOutput::WakePlacedAhead()
{
    placedAhead_.store(true);
    Wake();
}

bool ServerStreamOutput::MarkWoken()
{
    woken_.store(true);
    return corked_.load();
}

bool ServerStreamOutput::MarkFailed()
{
    corkedSpells_.FromNow(false);
    return !failed_.exchange(true);
}

ServerStreamOutput::Rendered ServerStreamOutput::AfterRender(int frames, bool sounding)
{
    Rendered rendered;
    if (buffer_.quietFrames <= 0)
        return rendered;
    // A note asked for meanwhile counts as sound, even before the synthesiser has it.
    if (sounding || woken_.exchange(false)) {
        quietFrames_ = 0;
        rendered.bufferChanged = StepDownOnceKeptUp();
        return rendered;
    }
    quietFrames_ += frames;
    // Short again after a stretch of silence.
    if (buffer_.shrinkAfterFrames > 0 && quietFrames_ >= buffer_.shrinkAfterFrames
        && frames_.load() != shortest_.load()) {
        frames_.store(shortest_.load());
        raisedAt_ = 0;
        rendered.bufferChanged = true;
    }
    if (quietFrames_ < buffer_.quietFrames)
        return rendered;
    quietFrames_ = 0;
    corkedAt_.store(SteadyNs());
    corked_.store(true);
    if (woken_.exchange(false))
        corked_.store(false);
    else
        rendered.cork = true;
    return rendered;
}

bool ServerStreamOutput::RanDry()
{
    dryRuns_.fetch_add(1, std::memory_order_relaxed);
    const int frames = frames_.load();
    qCDebug(lcStream, "stream ran dry with a buffer of %d frames", frames);
    const bool steadied = KeepAMargin(frames);
    // One starved stretch of the machine's can report several dry runs in a row: one stretch.
    const std::int64_t now = SteadyNs();
    const std::int64_t sinceLast = now - lastDryAt_;
    if (sinceLast >= kGrowAtMostEveryNs)
        lastDryAt_ = now;
    // Silence that ran dry is not heard: grown only for sound.
    if (quietFrames_ > 0)
        return steadied;
    if (buffer_.longestFrames <= frames || now - grownAt_ < kGrowAtMostEveryNs)
        return steadied;
    // Past the steady buffer only for a stretch that follows another within seconds. The stalls
    // it misses come alone, a minute or so apart, and a buffer grown while notes ring stays so
    // until a silence: presses a second apart all waited behind 46 ms after one of them.
    const bool again = sinceLast >= kGrowAtMostEveryNs && sinceLast < kDryAgainNs;
    if (buffer_.steadyFrames > 0 && frames >= buffer_.steadyFrames && !again)
        return steadied;
    grownAt_ = now;
    frames_.store(std::min(frames * 2, buffer_.longestFrames));
    return true;
}

bool ServerStreamOutput::StepDownOnceKeptUp()
{
    // While notes still ring: a player who keeps playing after one bad stretch of the machine's
    // does not keep the grown buffer for the rest of the phrase. A run's buffer is the run's.
    const int frames = frames_.load();
    if (frames <= shortest_.load() || raisedAt_ != 0)
        return false;
    const std::int64_t now = SteadyNs();
    if (now - std::max({grownAt_, lastDryAt_, steppedDownAt_}) < kKeptUpNs)
        return false;
    steppedDownAt_ = now;
    frames_.store(std::max(frames / 2, shortest_.load()));
    qCDebug(lcStream, "kept up for a while: buffer of %d frames", frames_.load());
    return true;
}

bool ServerStreamOutput::KeepAMargin(int frames)
{
    // A dry run at the shortest buffer, in silence too, says that the server's requests reach this
    // thread later than half that buffer (PulseAudio's margin with the latency adjusted): on a
    // machine that does so once, a steady tone at that buffer lost a few milliseconds every few
    // seconds. Where the request sets PipeWire's graph cycle the output leaves steadyFrames at 0.
    if (buffer_.steadyFrames <= frames || frames != shortest_.load())
        return false;
    shortest_.store(buffer_.steadyFrames);
    qCDebug(lcStream, "ran dry at its shortest buffer: %d frames from now on", buffer_.steadyFrames);
    // Grown now only in silence; a note sounding grows as any dry run does.
    if (quietFrames_ > 0 && frames_.load() < buffer_.steadyFrames) {
        frames_.store(buffer_.steadyFrames);
        return true;
    }
    return false;
}

bool ServerStreamOutput::FollowWhatIsPlayed()
{
    // A player who begins to play along with a run under way (a metronome started first) has the
    // short buffer from that note on: each of their presses waited behind the run's buffer.
    if (raisedAt_ != 0 && playedLiveAt_.load() > raisedAt_) {
        raisedAt_ = 0;
        if (frames_.load() <= shortest_.load())
            return false;
        frames_.store(shortest_.load());
        qCDebug(lcStream, "short again for a note played along with notes placed ahead");
        return true;
    }
    // Raised for a run, the buffer stays so until the silence after it or a note played along.
    const std::int64_t now = SteadyNs();
    if (buffer_.placedAheadFrames <= 0 || !placedAhead_.exchange(false)
        || frames_.load() >= buffer_.placedAheadFrames || now - playedLiveAt_.load() < kPlayedLiveSpellNs)
        return false;
    frames_.store(buffer_.placedAheadFrames);
    raisedAt_ = now;
    qCDebug(lcStream, "buffer of %d frames for notes placed ahead", buffer_.placedAheadFrames);
    return true;
}

void ServerStreamOutput::LogTiming(const char* when) const
{
    const Timing timing = RequestTiming();
    qCDebug(lcStream,
            "%s: %lld requests answered in median %.2f ms, 99th percentile %.2f, worst %.2f; %.2f / %.2f / "
            "%.2f ms apart; %ld page faults; ran dry %d times; buffer %d frames",
            when, static_cast<long long>(timing.answer.count), timing.answer.medianMs, timing.answer.p99Ms,
            timing.answer.worstMs, timing.between.medianMs, timing.between.p99Ms, timing.between.worstMs,
            timing.faults, DryRuns(), BufferFrames());
}
