#include "sound/PipeWireOutput.h"

#include <QLoggingCategory>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wpedantic"
#include <pipewire/pipewire.h>
#include <spa/node/io.h>
#include <spa/param/audio/format-utils.h>
#include <spa/pod/builder.h>
#pragma GCC diagnostic pop

namespace {

constexpr int kFrameBytes = 2 * int(sizeof(float));
// A daemon that answers makes the node in milliseconds; a stuck one does not hold the load long.
constexpr int kConnectWaitSeconds = 5;

// The data thread: a Wake from there (a note queued while the synthesiser renders) must not take
// the loop's lock, which the loop thread may hold while it waits for this thread.
thread_local bool tOnDataThread = false;

} // namespace

struct PipeWireOutput::Hooks {
    spa_hook core{};
    spa_hook stream{};
    pw_core_events coreEvents{};
    pw_stream_events streamEvents{};
};

PipeWireOutput::PipeWireOutput() : hooks_(std::make_unique<Hooks>())
{
    static const bool initialised = [] {
        pw_init(nullptr, nullptr);
        return true;
    }();
    (void)initialised;
}

std::unique_ptr<PipeWireOutput> PipeWireOutput::Open(const char* streamName, double sampleRate, Buffer buffer,
                                                     Render render, void* user, std::function<void()> failed)
{
    std::unique_ptr<PipeWireOutput> output(new PipeWireOutput);
    output->render_ = render;
    output->user_ = user;
    // The steady margin is PulseAudio's: here a missed cycle grows the node's latency as it comes.
    buffer.steadyFrames = 0;
    output->SetBuffer(buffer);
    if (!output->Connect(streamName, sampleRate))
        return nullptr;
    pw_thread_loop_lock(output->loop_);
    // A failure while the stream was made is told now.
    output->onFailure_ = std::move(failed);
    const bool goneMeanwhile = output->failed_.load();
    pw_thread_loop_unlock(output->loop_);
    if (goneMeanwhile && output->onFailure_)
        output->onFailure_();
    return output;
}

bool PipeWireOutput::Connect(const char* streamName, double sampleRate)
{
    rate_ = int(sampleRate + 0.5);
    loop_ = pw_thread_loop_new("harmovia-pw", nullptr);
    if (!loop_)
        return false;
    context_ = pw_context_new(pw_thread_loop_get_loop(loop_),
                              pw_properties_new(PW_KEY_APP_NAME, "Harmovia", nullptr), 0);
    if (!context_ || pw_thread_loop_start(loop_) < 0)
        return false;
    pw_thread_loop_lock(loop_);
    // No daemon: the caller goes through the PulseAudio protocol instead.
    core_ = pw_context_connect(context_, nullptr, 0);
    if (!core_) {
        pw_thread_loop_unlock(loop_);
        return false;
    }
    hooks_->coreEvents.version = PW_VERSION_CORE_EVENTS;
    hooks_->coreEvents.error = [](void* self, uint32_t id, int, int res, const char* message) {
        auto* output = static_cast<PipeWireOutput*>(self);
        if (id == PW_ID_CORE && res == -EPIPE) {
            qCDebug(lcStream, "the PipeWire daemon went away: %s", message);
            output->Fail();
        }
        pw_thread_loop_signal(output->loop_, false);
    };
    pw_core_add_listener(core_, &hooks_->core, &hooks_->coreEvents, this);

    char latency[32];
    std::snprintf(latency, sizeof latency, "%d/%d", frames_.load() / 2, rate_);
    pw_properties* props = pw_properties_new(
        PW_KEY_MEDIA_TYPE, "Audio", PW_KEY_MEDIA_CATEGORY, "Playback", PW_KEY_MEDIA_ROLE, "Music",
        PW_KEY_MEDIA_NAME, streamName, PW_KEY_APP_NAME, "Harmovia", PW_KEY_NODE_LATENCY, latency, nullptr);
    stream_ = pw_stream_new(core_, streamName, props);
    if (!stream_) {
        pw_thread_loop_unlock(loop_);
        return false;
    }
    hooks_->streamEvents.version = PW_VERSION_STREAM_EVENTS;
    hooks_->streamEvents.state_changed
        = [](void* self, pw_stream_state, pw_stream_state state, const char* error) {
              auto* output = static_cast<PipeWireOutput*>(self);
              if (state == PW_STREAM_STATE_PAUSED || state == PW_STREAM_STATE_STREAMING)
                  output->connected_.store(true);
              // Unconnected once it was connected: the daemon dropped it.
              if (state == PW_STREAM_STATE_ERROR
                  || (state == PW_STREAM_STATE_UNCONNECTED && output->connected_.load())) {
                  qCDebug(lcStream, "the PipeWire stream ended: %s", error ? error : "unconnected");
                  output->Fail();
              }
              pw_thread_loop_signal(output->loop_, false);
          };
    hooks_->streamEvents.io_changed = [](void* self, uint32_t id, void* area, uint32_t size) {
        if (id == SPA_IO_Position)
            static_cast<PipeWireOutput*>(self)->position_.store(
                size >= sizeof(spa_io_position) ? static_cast<spa_io_position*>(area) : nullptr);
    };
    hooks_->streamEvents.process = [](void* self) { static_cast<PipeWireOutput*>(self)->Process(); };
    pw_stream_add_listener(stream_, &hooks_->stream, &hooks_->streamEvents, this);

    std::uint8_t podBuffer[1024];
    spa_pod_builder builder = SPA_POD_BUILDER_INIT(podBuffer, sizeof podBuffer);
    spa_audio_info_raw info{};
    info.format = SPA_AUDIO_FORMAT_F32;
    info.channels = 2;
    info.rate = std::uint32_t(rate_);
    info.position[0] = SPA_AUDIO_CHANNEL_FL;
    info.position[1] = SPA_AUDIO_CHANNEL_FR;
    const spa_pod* params[1] = {spa_format_audio_raw_build(&builder, SPA_PARAM_EnumFormat, &info)};
    const auto flags = pw_stream_flags(PW_STREAM_FLAG_AUTOCONNECT | PW_STREAM_FLAG_MAP_BUFFERS
                                       | PW_STREAM_FLAG_RT_PROCESS);
    bool ready = pw_stream_connect(stream_, PW_DIRECTION_OUTPUT, PW_ID_ANY, flags, params, 1) == 0;
    for (int waited = 0; ready && !connected_.load() && !failed_.load(); ++waited)
        ready = waited < kConnectWaitSeconds && pw_thread_loop_timed_wait(loop_, 1) == 0;
    ready = ready && !failed_.load();
    pw_thread_loop_unlock(loop_);
    return ready;
}

PipeWireOutput::~PipeWireOutput()
{
    if (!loop_)
        return;
    pw_thread_loop_lock(loop_);
    if (stream_) {
        LogTiming("stream closed");
        spa_hook_remove(&hooks_->stream);
        pw_stream_destroy(stream_);
    }
    if (core_) {
        spa_hook_remove(&hooks_->core);
        pw_core_disconnect(core_);
    }
    pw_thread_loop_unlock(loop_);
    pw_thread_loop_stop(loop_);
    if (context_)
        pw_context_destroy(context_);
    pw_thread_loop_destroy(loop_);
}

void PipeWireOutput::Fail()
{
    // From here the engine keeps the clock (its silent clock), not the idle spell.
    if (MarkFailed() && onFailure_)
        onFailure_();
}

void PipeWireOutput::NoteScheduling()
{
    scheduleSeen_ = true;
    tOnDataThread = true;
    dataThread_.store(hv::ThisThreadId());
    OnLoopThread(&PipeWireOutput::RaiseDataThread);
}

void PipeWireOutput::RaiseDataThread()
{
    // libpipewire's client configuration leaves its data thread at normal priority (only its
    // real-time one loads module-rt, which also renices the thread that made the context): raised
    // as ServerOutput raises libpulse's, off the data thread, since RealtimeKit may take a while.
    priority_.store(RaiseToRealtime(dataThread_.load(), "PipeWire's data thread"));
}

void PipeWireOutput::Process()
{
    if (!scheduleSeen_)
        NoteScheduling();
    pw_buffer* buffer = pw_stream_dequeue_buffer(stream_);
    if (!buffer)
        return;
    spa_data& data = buffer->buffer->datas[0];
    if (!data.data) {
        pw_stream_queue_buffer(stream_, buffer);
        return;
    }
    const int capacity = int(data.maxsize / kFrameBytes);
    const int frames
        = std::min(capacity, buffer->requested > 0 ? int(buffer->requested) : frames_.load() / 2);
    auto* samples = static_cast<float*>(data.data);
    if (failed_.load() || corked_.load()) {
        // Going inactive: silence, and the synthesiser's clock stands.
        std::fill_n(samples, 2 * frames, 0.0f);
    } else {
        requests_.Time([&] {
            MissedCycles();
            if (FollowWhatIsPlayed())
                AskBuffer();
            const Rendered rendered = AfterRender(frames, render_(user_, samples, frames));
            if (rendered.bufferChanged)
                AskBuffer();
            if (rendered.cork) {
                requests_.Corked();
                OnLoopThread(&PipeWireOutput::GoIdle);
            }
        });
    }
    data.chunk->offset = 0;
    data.chunk->stride = kFrameBytes;
    data.chunk->size = std::uint32_t(frames * kFrameBytes);
    pw_stream_queue_buffer(stream_, buffer);
}

void PipeWireOutput::MissedCycles()
{
    const spa_io_position* io = position_.load();
    if (!io)
        return;
    const std::uint64_t position = io->clock.position;
    const std::uint64_t duration = io->clock.duration;
    // The graph's clock went on by more than the last cycle: this node missed one or more.
    const bool missed
        = !resumed_.exchange(false) && lastDuration_ > 0 && position > lastPosition_ + lastDuration_;
    lastPosition_ = position;
    lastDuration_ = duration;
    if (missed && RanDry())
        AskBuffer();
}

void PipeWireOutput::AskBuffer()
{
    OnLoopThread(&PipeWireOutput::SetLatency);
}

void PipeWireOutput::OnLoopThread(void (PipeWireOutput::*member)())
{
    // Copied into the loop's queue: the data thread neither waits nor takes the lock.
    pw_loop_invoke(
        pw_thread_loop_get_loop(loop_),
        [](spa_loop*, bool, uint32_t, const void* data, size_t, void* self) {
            const auto call = *static_cast<void (PipeWireOutput::*const*)()>(data);
            (static_cast<PipeWireOutput*>(self)->*call)();
            return 0;
        },
        0, &member, sizeof member, false, this);
}

void PipeWireOutput::SetLatency()
{
    if (failed_.load())
        return;
    // The graph runs at the shortest cycle its active nodes ask for: half the buffer, so that a
    // cycle's sound is out while the next is rendered.
    char latency[32];
    std::snprintf(latency, sizeof latency, "%d/%d", frames_.load() / 2, rate_);
    const spa_dict_item items[] = {SPA_DICT_ITEM_INIT(PW_KEY_NODE_LATENCY, latency)};
    const spa_dict dict = SPA_DICT_INIT_ARRAY(items);
    pw_stream_update_properties(stream_, &dict);
}

void PipeWireOutput::GoIdle()
{
    if (!corked_.load() || failed_.load())
        return;
    // Out of the graph: the desktop's quantum is its own again, and nothing wakes for this node.
    corkedSpells_.From(true, CorkedAt());
    corks_.fetch_add(1, std::memory_order_relaxed);
    LogTiming("stream corked (PipeWire node idle) after a silent spell");
    pw_stream_set_active(stream_, false);
    // The next spell of sound starts on the shortest buffer again.
    if (BackToShortest())
        SetLatency();
}

void PipeWireOutput::Activate()
{
    if (!corked_.load() || failed_.load())
        return;
    // Decided on but not yet idle: the clock stood from the decision all the same.
    corkedSpells_.From(true, CorkedAt());
    corkedSpells_.FromNow(false);
    resumed_.store(true);
    corked_.store(false);
    qCDebug(lcStream, "stream woken (PipeWire node active)");
    pw_stream_set_active(stream_, true);
}

void PipeWireOutput::Wake()
{
    if (!MarkWoken())
        return;
    if (tOnDataThread) {
        OnLoopThread(&PipeWireOutput::Activate);
        return;
    }
    pw_thread_loop_lock(loop_);
    Activate();
    pw_thread_loop_unlock(loop_);
}
