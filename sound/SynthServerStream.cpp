#include "sound/SynthServerStream.h"

#include "sound/OutputWatch.h"
#include "sound/PipeWireOutput.h"
#include "sound/ServerOutput.h"
#include "sound/SilentClock.h"
#include "sound/SynthRender.h"
#include "theory/Numbers.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

// Through PulseAudio or PipeWire: a short buffer while notes sound, 512 frames (about 11 ms at
// 44.1 kHz) asked for 128 at a time, doubled each time it runs dry while sounding, up to 4096 (93 ms, asked
// for 1024 at a time: pipewire-pulse takes the request as the node's latency, PipeWire's default
// quantum there), and short again after half a second of silence. While nothing has sounded for three
// seconds the stream is corked: neither the process nor the server wakes for it.
constexpr int kServerLongestFrames = 4096;
constexpr double kServerQuietSeconds = 3.0;
// A buffer grown while notes sounded is short again after half a second of silence.
constexpr double kServerShrinkSeconds = 0.5;
// While notes placed ahead (a metronome, an arpeggio) play and none is played live, through the
// PulseAudio protocol: 1536 frames, about 35 ms at 44.1 kHz, half as much again as the steady
// margin. The first key played along with such a run waits behind all the server holds: with
// 2048 frames that press alone took 55 ms from key to sound on a busy machine.
constexpr int kServerPlacedAheadFrames = 1536;
// A PipeWire node of our own: 2048, a desktop player's, whose half is the graph's cycle (the
// desktop's own 1024 frames). A key played along waits one cycle, not the whole buffer.
constexpr int kNodePlacedAheadFrames = 2048;
// Through PulseAudio, once the stream ran dry at 512 frames: 1024 (23 ms), its margin 11.6 ms.
constexpr int kServerSteadyFrames = 1024;

} // namespace

SynthServerStream::SynthServerStream(SynthRender& render, SilentClock& silentClock, QObject* parent)
    : QObject(parent), render_(render), silentClock_(silentClock)
{
}

SynthServerStream::~SynthServerStream()
{
    Unhook();
    Close();
}

bool SynthServerStream::Open(double sampleRate)
{
    sampleRate_ = sampleRate;
    SetServerOutput(OpenServerOutput());
    if (!serverOutput_)
        return false;
    WatchOutput();
    return true;
}

void SynthServerStream::Close()
{
    SetServerOutput(nullptr);
    outputWatch_.reset();
}

int SynthServerStream::BufferFrames() const
{
    return serverOutput_->BufferFrames();
}

std::unique_ptr<ServerStreamOutput> SynthServerStream::OpenServerOutput()
{
    ServerOutput::Buffer buffer;
    buffer.frames = kShortestFrames;
    buffer.request = kShortestRequest;
    buffer.longestFrames = kServerLongestFrames;
    buffer.quietFrames = hv::Int(kServerQuietSeconds * sampleRate_);
    buffer.shrinkAfterFrames = hv::Int(kServerShrinkSeconds * sampleRate_);
    buffer.placedAheadFrames = kServerPlacedAheadFrames;
    buffer.steadyFrames = kServerSteadyFrames;
    auto failed = [this] {
        if (OutputWatch* watch = watch_.load())
            watch->Notify();
    };
    // Where a PipeWire daemon answers, a node in its graph: rendered in the graph's own cycle, with
    // no request or write through pipewire-pulse's main thread. HV_SOUND_SERVER_STREAM=pulse keeps
    // the PulseAudio protocol's stream, to compare the two.
    const char* chosen = std::getenv("HV_SOUND_SERVER_STREAM");
    if (!(chosen && std::strcmp(chosen, "pulse") == 0)) {
        ServerStreamOutput::Buffer node = buffer;
        node.placedAheadFrames = kNodePlacedAheadFrames;
        if (auto native = PipeWireOutput::Open("Synthesiser", sampleRate_, node,
                                               &SynthRender::RenderInterleaved, &render_, failed)) {
            onPipeWire_.store(true);
            return native;
        }
    }
    onPipeWire_.store(false);
    return ServerOutput::Open("Synthesiser", sampleRate_, buffer, &SynthRender::RenderInterleaved, &render_,
                              failed);
}

void SynthServerStream::SetServerOutput(std::unique_ptr<ServerStreamOutput> output)
{
    {
        // A Wake from another thread no longer finds the one that goes, and the clock keeps what
        // it stood corked. The output's thread may read the clock until it has ended: the lock is
        // not held while it ends.
        const std::lock_guard lock(clockMutex_);
        if (serverOutput_)
            pastCorkedNs_ += serverOutput_->CorkedNs();
        liveOutput_.store(nullptr);
    }
    serverOutput_ = std::move(output);
    const std::lock_guard lock(clockMutex_);
    liveOutput_.store(serverOutput_.get());
}

std::int64_t SynthServerStream::ClockOffsetFrames() const
{
    std::int64_t corkedNs = 0;
    {
        const std::lock_guard lock(clockMutex_);
        corkedNs = pastCorkedNs_;
        if (const ServerStreamOutput* output = liveOutput_.load())
            corkedNs += output->CorkedNs();
    }
    constexpr double kBlock = 64.0;
    return std::llround(double(corkedNs) * sampleRate_ / 1e9 / kBlock) * std::int64_t(kBlock);
}

void SynthServerStream::WatchOutput()
{
    // Made on the engine's own thread, whichever thread opened the output.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (outputWatch_)
                return;
            outputWatch_
                = std::make_unique<OutputWatch>([this] { return serverOutput_ && serverOutput_->Failed(); },
                                                [this] {
                                                    silentClock_.Stop();
                                                    SetServerOutput(nullptr);
                                                    SetServerOutput(OpenServerOutput());
                                                    if (!serverOutput_)
                                                        silentClock_.Start(sampleRate_);
                                                    return serverOutput_ != nullptr;
                                                });
            connect(outputWatch_.get(), &OutputWatch::lost, this, &SynthServerStream::lost);
            connect(outputWatch_.get(), &OutputWatch::back, this, &SynthServerStream::back);
            watch_.store(outputWatch_.get());
        },
        Qt::QueuedConnection);
}
