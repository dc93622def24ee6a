#include "sound/ServerStreamOutput.h"

#include <algorithm>

Q_LOGGING_CATEGORY(lcStream, "harmovia.sound.stream", QtInfoMsg)

namespace {

constexpr std::int64_t kGrowAtMostEveryNs = 200'000'000;
// A player playing along with a metronome pauses between phrases: the buffer stays short that long
// after a note played live.
constexpr std::int64_t kPlayedLiveSpellNs = 10'000'000'000;

std::int64_t SteadyNs()
{
    return ServerRequestTiming::SteadyNs();
}

} // namespace

void ServerStreamOutput::SetBuffer(const Buffer& buffer)
{
    buffer_ = buffer;
    frames_.store(buffer.frames);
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
        return rendered;
    }
    quietFrames_ += frames;
    // Short again after a stretch of silence.
    if (buffer_.shrinkAfterFrames > 0 && quietFrames_ >= buffer_.shrinkAfterFrames
        && frames_.load() != buffer_.frames) {
        frames_.store(buffer_.frames);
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
    // Silence that ran dry is not heard: grown only for sound.
    if (quietFrames_ > 0)
        return false;
    // One starved stretch of the machine's can report several dry runs in a row: grown once for it.
    const std::int64_t now = SteadyNs();
    if (buffer_.longestFrames <= frames || now - grownAt_ < kGrowAtMostEveryNs)
        return false;
    grownAt_ = now;
    frames_.store(std::min(frames * 2, buffer_.longestFrames));
    return true;
}

bool ServerStreamOutput::FollowWhatIsPlayed()
{
    // Raised for a run, the buffer stays so until the silence after it: made short while notes
    // sound, the stream ran dry at once.
    if (buffer_.placedAheadFrames <= 0 || !placedAhead_.exchange(false)
        || frames_.load() >= buffer_.placedAheadFrames
        || SteadyNs() - playedLiveAt_.load() < kPlayedLiveSpellNs)
        return false;
    frames_.store(buffer_.placedAheadFrames);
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
