#include "sound/ServerOutput.h"

#include <chrono>
#include <cmath>
#include <pthread.h>
#include <pulse/simple.h>
#include <vector>

namespace {

// Rendered and handed over in blocks of this many frames: a note asked for waits at most one
// block more than the server's buffer.
constexpr int kBlockFrames = 256;
// As FluidSynth's own output threads ask, where the system grants it.
constexpr int kRealtimePriority = 60;
// How often the closing stream is flushed while its thread still runs.
constexpr int kFlushEveryMs = 10;

// The calling thread at the render thread's priority for as long as it lives, where the system
// grants it; its own scheduling again after.
class RealtimeWhileAlive {
public:
    RealtimeWhileAlive()
    {
        sched_param realtime{};
        realtime.sched_priority = kRealtimePriority;
        raised_ = pthread_getschedparam(pthread_self(), &policy_, &param_) == 0
            && pthread_setschedparam(pthread_self(), SCHED_FIFO, &realtime) == 0;
    }
    ~RealtimeWhileAlive()
    {
        if (raised_)
            pthread_setschedparam(pthread_self(), policy_, &param_);
    }
    RealtimeWhileAlive(const RealtimeWhileAlive&) = delete;
    RealtimeWhileAlive& operator=(const RealtimeWhileAlive&) = delete;

private:
    int policy_ = SCHED_OTHER;
    sched_param param_{};
    bool raised_ = false;
};

} // namespace

std::unique_ptr<ServerOutput> ServerOutput::Open(const char* streamName, double sampleRate, int bufferFrames,
                                                 int requestFrames, Render render, void* user,
                                                 std::function<void()> failed)
{
    pa_sample_spec sample{};
    sample.format = PA_SAMPLE_FLOAT32NE;
    sample.channels = 2;
    sample.rate = uint32_t(std::lround(sampleRate));
    const uint32_t frameBytes = 2 * sizeof(float);
    pa_buffer_attr buffer{};
    buffer.maxlength = uint32_t(-1);
    buffer.tlength = uint32_t(bufferFrames) * frameBytes;
    buffer.minreq = uint32_t(requestFrames) * frameBytes;
    buffer.prebuf = uint32_t(-1);
    buffer.fragsize = uint32_t(-1);
    int error = 0;
    // libpulse's own thread, which carries every write to the server, is made here and takes the
    // scheduling of the thread that makes it. Left at normal priority it waited for the CPU on a
    // busy desktop while the real-time render thread waited on it: the stream ran dry and the
    // audio clock stood still.
    const RealtimeWhileAlive raised;
    // The application's name comes from the process (PULSE_PROP_OVERRIDE_application.name).
    pa_simple* stream = pa_simple_new(nullptr, "Harmovia", PA_STREAM_PLAYBACK, nullptr, streamName, &sample,
                                      nullptr, &buffer, &error);
    if (!stream)
        return nullptr;
    std::unique_ptr<ServerOutput> output(new ServerOutput);
    output->stream_ = stream;
    output->render_ = render;
    output->user_ = user;
    output->onFailure_ = std::move(failed);
    output->thread_ = std::thread([raw = output.get()] { raw->Run(); });
    return output;
}

ServerOutput::~ServerOutput()
{
    // A write waits for the server's next request, or fails when the server is gone. On a young
    // stream the next request came as much as 1.9 s later, and the quit waited for it: a flush
    // empties the server's side of the stream, which then asks for data at once. Again while the
    // thread runs, in case it was rendering and went on to a write after the flush.
    running_.store(false);
    if (thread_.joinable()) {
        for (int i = 0; !ended_.load(); ++i) {
            if (i % kFlushEveryMs == 0)
                pa_simple_flush(stream_, nullptr);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        thread_.join();
    }
    if (stream_)
        pa_simple_free(stream_);
}

void ServerOutput::Run()
{
    const struct Ended {
        std::atomic<bool>& ended;
        ~Ended() { ended.store(true); }
    } ended{ended_};
    sched_param param{};
    param.sched_priority = kRealtimePriority;
    pthread_setschedparam(pthread_self(), SCHED_FIFO, &param);
    std::vector<float> block(size_t(kBlockFrames) * 2);
    while (running_.load()) {
        render_(user_, block.data(), kBlockFrames);
        int error = 0;
        if (pa_simple_write(stream_, block.data(), block.size() * sizeof(float), &error) < 0) {
            failed_.store(true);
            if (onFailure_)
                onFailure_();
            return;
        }
    }
}
