#include "sound/ServerOutput.h"

#include "sound/RealtimePriority.h"

#include <QLoggingCategory>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <pthread.h>
#include <pulse/context.h>
#include <pulse/introspect.h>
#include <pulse/mainloop-api.h>
#include <pulse/stream.h>
#include <pulse/thread-mainloop.h>

namespace {

constexpr size_t kFrameBytes = 2 * sizeof(float);

bool Gone(pa_context_state_t state)
{
    return state == PA_CONTEXT_FAILED || state == PA_CONTEXT_TERMINATED;
}

bool Gone(pa_stream_state_t state)
{
    return state == PA_STREAM_FAILED || state == PA_STREAM_TERMINATED;
}

void Forget(pa_operation* operation)
{
    if (operation)
        pa_operation_unref(operation);
}

} // namespace

void ServerOutput::RaiseLoopThread()
{
    // libpulse's thread renders and carries every write to the server. Left at normal priority it
    // waited for the processor on a busy desktop: the stream ran dry and the audio clock stood still.
    std::atomic<pid_t> tid{0};
    pa_threaded_mainloop_lock(loop_);
    pa_threaded_mainloop_once_unlocked(
        loop_,
        [](pa_threaded_mainloop* loop, void* found) {
            static_cast<std::atomic<pid_t>*>(found)->store(hv::ThisThreadId());
            pa_threaded_mainloop_lock(loop);
            pa_threaded_mainloop_signal(loop, 0);
            pa_threaded_mainloop_unlock(loop);
        },
        &tid);
    while (tid.load() == 0)
        pa_threaded_mainloop_wait(loop_);
    pa_threaded_mainloop_unlock(loop_);
    priority_ = RaiseToRealtime(tid.load(), "libpulse's thread");
}

std::unique_ptr<ServerOutput> ServerOutput::Open(const char* streamName, double sampleRate, Buffer buffer,
                                                 Render render, void* user, std::function<void()> failed)
{
    std::unique_ptr<ServerOutput> output(new ServerOutput);
    output->render_ = render;
    output->user_ = user;
    output->SetBuffer(buffer);
    if (!output->Connect(streamName, sampleRate))
        return nullptr;
    pa_threaded_mainloop_lock(output->loop_);
    // A failure while the stream was made is told now.
    output->onFailure_ = std::move(failed);
    const bool goneMeanwhile = output->failed_.load();
    pa_threaded_mainloop_unlock(output->loop_);
    if (goneMeanwhile && output->onFailure_)
        output->onFailure_();
    return output;
}

bool ServerOutput::Connect(const char* streamName, double sampleRate)
{
    loop_ = pa_threaded_mainloop_new();
    if (!loop_)
        return false;
    // The application's name comes from the process (PULSE_PROP_OVERRIDE_application.name).
    context_ = pa_context_new(pa_threaded_mainloop_get_api(loop_), "Harmovia");
    if (!context_)
        return false;
    pa_context_set_state_callback(context_, &ServerOutput::ContextState, this);
    if (pa_context_connect(context_, nullptr, PA_CONTEXT_NOFLAGS, nullptr) < 0)
        return false;
    pa_mainloop_api* api = pa_threaded_mainloop_get_api(loop_);
    wakeEvent_ = api->defer_new(api, &ServerOutput::Woken, this);
    api->defer_enable(wakeEvent_, 0);
    if (pa_threaded_mainloop_start(loop_) < 0)
        return false;
    RaiseLoopThread();
    pa_threaded_mainloop_lock(loop_);
    bool ready = false;
    for (;;) {
        const pa_context_state_t state = pa_context_get_state(context_);
        if (state == PA_CONTEXT_READY) {
            ready = true;
            break;
        }
        if (Gone(state))
            break;
        pa_threaded_mainloop_wait(loop_);
    }
    if (ready) {
        // Which server answers: under PipeWire the request sets the graph's cycle (AskBuffer).
        pa_operation* asked = pa_context_get_server_info(context_, &ServerOutput::ServerInfo, this);
        while (asked && pa_operation_get_state(asked) == PA_OPERATION_RUNNING
               && !Gone(pa_context_get_state(context_)))
            pa_threaded_mainloop_wait(loop_);
        Forget(asked);
        ready = !Gone(pa_context_get_state(context_));
    }
    if (ready) {
        pa_sample_spec sample{};
        sample.format = PA_SAMPLE_FLOAT32NE;
        sample.channels = 2;
        sample.rate = uint32_t(std::lround(sampleRate));
        stream_ = pa_stream_new(context_, streamName, &sample, nullptr);
        ready = stream_ != nullptr;
    }
    if (ready) {
        pa_stream_set_state_callback(stream_, &ServerOutput::StreamState, this);
        pa_stream_set_write_callback(stream_, &ServerOutput::StreamWrite, this);
        pa_stream_set_underflow_callback(stream_, &ServerOutput::StreamUnderflow, this);
        const int frames = frames_.load();
        pa_buffer_attr attr{};
        attr.maxlength = uint32_t(-1);
        attr.tlength = uint32_t(frames * kFrameBytes);
        attr.minreq = uint32_t(size_t(buffer_.request) * kFrameBytes);
        attr.prebuf = uint32_t(-1);
        attr.fragsize = uint32_t(-1);
        // An adaptive stream's buffer is the whole latency, the server's part included; a fixed one
        // (the favourites player's, whose continuity matters and not its latency) leaves the
        // server's part to the server.
        const auto flags = buffer_.longestFrames > 0 ? PA_STREAM_ADJUST_LATENCY : PA_STREAM_NOFLAGS;
        ready = pa_stream_connect_playback(stream_, nullptr, &attr, flags, nullptr, nullptr) == 0;
    }
    while (ready) {
        const pa_stream_state_t state = pa_stream_get_state(stream_);
        if (state == PA_STREAM_READY)
            break;
        if (Gone(state))
            ready = false;
        else
            pa_threaded_mainloop_wait(loop_);
    }
    pa_threaded_mainloop_unlock(loop_);
    return ready;
}

ServerOutput::~ServerOutput()
{
    if (!loop_)
        return;
    // Nothing runs on libpulse's thread once it has stopped; the stream and the context go after.
    pa_threaded_mainloop_stop(loop_);
    if (stream_)
        LogTiming("stream closed");
    if (wakeEvent_) {
        pa_mainloop_api* api = pa_threaded_mainloop_get_api(loop_);
        api->defer_free(wakeEvent_);
    }
    if (stream_) {
        pa_stream_set_state_callback(stream_, nullptr, nullptr);
        pa_stream_set_write_callback(stream_, nullptr, nullptr);
        pa_stream_set_underflow_callback(stream_, nullptr, nullptr);
        pa_stream_disconnect(stream_);
        pa_stream_unref(stream_);
    }
    if (context_) {
        pa_context_set_state_callback(context_, nullptr, nullptr);
        pa_context_disconnect(context_);
        pa_context_unref(context_);
    }
    pa_threaded_mainloop_free(loop_);
}

void ServerOutput::Fail()
{
    // From here the engine keeps the clock (its silent clock), not the corked spell.
    if (MarkFailed() && onFailure_)
        onFailure_();
}

void ServerOutput::ContextState(pa_context* context, void* self)
{
    auto* output = static_cast<ServerOutput*>(self);
    if (Gone(pa_context_get_state(context)))
        output->Fail();
    pa_threaded_mainloop_signal(output->loop_, 0);
}

void ServerOutput::ServerInfo(pa_context*, const pa_server_info* info, void* self)
{
    auto* output = static_cast<ServerOutput*>(self);
    // pipewire-pulse names itself "PulseAudio (on PipeWire 0.3.65)"; PulseAudio "pulseaudio".
    output->onPipeWire_ = info && info->server_name && std::strstr(info->server_name, "PipeWire");
    // There the request sets the graph's cycle, and a dry run grows it as it comes.
    if (output->onPipeWire_)
        output->buffer_.steadyFrames = 0;
    pa_threaded_mainloop_signal(output->loop_, 0);
}

void ServerOutput::StreamState(pa_stream* stream, void* self)
{
    auto* output = static_cast<ServerOutput*>(self);
    if (Gone(pa_stream_get_state(stream)))
        output->Fail();
    pa_threaded_mainloop_signal(output->loop_, 0);
}

void ServerOutput::StreamWrite(pa_stream*, size_t bytes, void* self)
{
    static_cast<ServerOutput*>(self)->Write(bytes);
}

void ServerOutput::StreamUnderflow(pa_stream*, void* self)
{
    static_cast<ServerOutput*>(self)->Underflow();
}

void ServerOutput::Write(size_t bytes)
{
    if (failed_.load() || corked_.load())
        return;
    requests_.Time([&] { WriteAsked(bytes); });
}

void ServerOutput::WriteAsked(size_t bytes)
{
    // The buffer for what was asked to sound since the last write.
    if (FollowWhatIsPlayed())
        AskBuffer();
    while (bytes >= kFrameBytes) {
        void* data = nullptr;
        size_t size = bytes;
        if (pa_stream_begin_write(stream_, &data, &size) < 0 || !data) {
            Fail();
            return;
        }
        const int frames = int(std::min(size, bytes) / kFrameBytes);
        const bool sounding = render_(user_, static_cast<float*>(data), frames);
        if (pa_stream_write(stream_, data, size_t(frames) * kFrameBytes, nullptr, 0, PA_SEEK_RELATIVE) < 0) {
            Fail();
            return;
        }
        bytes -= size_t(frames) * kFrameBytes;
        const Rendered rendered = AfterRender(frames, sounding);
        if (rendered.bufferChanged)
            AskBuffer();
        if (!rendered.cork)
            continue;
        // What the server still holds is silence: dropped, so that the next note is the first
        // thing played. The next spell of sound starts on the shortest buffer again.
        corkedSpells_.FromNow(true);
        requests_.Corked();
        LogTiming("stream corked after a silent spell");
        Forget(pa_stream_cork(stream_, 1, nullptr, nullptr));
        Forget(pa_stream_flush(stream_, nullptr, nullptr));
        corks_.fetch_add(1, std::memory_order_relaxed);
        if (BackToShortest())
            AskBuffer();
        return;
    }
}

void ServerOutput::Underflow()
{
    if (!corked_.load() && RanDry())
        AskBuffer();
}

void ServerOutput::AskBuffer()
{
    const int frames = frames_.load();
    // The request grows with the buffer: under pipewire-pulse it is the node's latency, the
    // graph's cycle while this stream plays.
    size_t request = size_t(buffer_.request) * size_t(frames) / size_t(buffer_.frames);
    // A node that misses its cycle on a busy machine loses that cycle's sound (PipeWire plays
    // silence in its place and goes on). From a desktop player's buffer up, the cycle is the
    // desktop's own, half the buffer: such notes are heard later alike, and a longer cycle is
    // missed less often.
    if (onPipeWire_ && buffer_.placedAheadFrames > 0 && frames >= buffer_.placedAheadFrames)
        request = size_t(frames) / 2;
    pa_buffer_attr attr{};
    attr.maxlength = uint32_t(-1);
    attr.tlength = uint32_t(size_t(frames) * kFrameBytes);
    attr.minreq = uint32_t(request * kFrameBytes);
    attr.prebuf = uint32_t(-1);
    attr.fragsize = uint32_t(-1);
    Forget(pa_stream_set_buffer_attr(stream_, &attr, nullptr, nullptr));
}

void ServerOutput::Wake()
{
    if (!MarkWoken())
        return;
    // On libpulse's own thread (a note queued while the synthesiser renders) the stream plays
    // already; elsewhere the lock waits for a render under way to end.
    if (pa_threaded_mainloop_in_thread(loop_))
        return;
    pa_threaded_mainloop_lock(loop_);
    Uncork();
    pa_threaded_mainloop_unlock(loop_);
}

void ServerOutput::Uncork()
{
    if (!corked_.load() || failed_.load())
        return;
    corkedSpells_.FromNow(false);
    corked_.store(false);
    qCDebug(lcStream, "stream woken");
    Forget(pa_stream_cork(stream_, 0, nullptr, nullptr));
    // The server asked for the whole buffer once it was flushed, while the stream was corked, and
    // asks for nothing more until it has played some: that request is filled now.
    pa_mainloop_api* api = pa_threaded_mainloop_get_api(loop_);
    api->defer_enable(wakeEvent_, 1);
}

void ServerOutput::Woken(pa_mainloop_api* api, pa_defer_event* event, void* self)
{
    api->defer_enable(event, 0);
    auto* output = static_cast<ServerOutput*>(self);
    if (!output->stream_ || output->corked_.load())
        return;
    const size_t writable = pa_stream_writable_size(output->stream_);
    if (writable != size_t(-1) && writable > 0)
        output->Write(writable);
}
