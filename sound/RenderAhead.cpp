#include "sound/RenderAhead.h"

#include "sound/RealtimePriority.h"

#include <algorithm>
#include <cerrno>
#include <pthread.h>
#include <sched.h>

RenderAhead::RenderAhead(RenderFunction render, void* user, NotifyFunction notify, void* notifyUser)
    : render_(render), user_(user), notify_(notify), notifyUser_(notifyUser), left_(kMaxFrames, 0.0f),
      right_(kMaxFrames, 0.0f)
{
    // The vectors are zeroed here, so every page of them is touched before JACK's thread reads them.
    sem_init(&wake_, 0, 0);
}

RenderAhead::~RenderAhead()
{
    Stop();
    sem_destroy(&wake_);
}

void RenderAhead::Start(int priority)
{
    if (thread_.joinable())
        return;
    stop_.store(false);
    threadId_.store(0);
    thread_ = std::thread([this] {
        threadId_.store(hv::ThisThreadId());
        threadId_.notify_one();
        Run();
    });
    threadId_.wait(0);
    if (priority > 0) {
        realtime_.store(hv::MakeRealtime(threadId_.load(), priority) != hv::RealtimeGrant::None);
        if (!realtime_.load()) {
            Stop();
            inCycle_.store(true, std::memory_order_release);
            return;
        }
    }
    running_.store(true, std::memory_order_release);
}

void RenderAhead::Stop()
{
    if (!thread_.joinable())
        return;
    running_.store(false);
    stop_.store(true);
    sem_post(&wake_);
    thread_.join();
    state_.store(kIdle);
}

void RenderAhead::Run()
{
    while (true) {
        while (sem_wait(&wake_) != 0 && errno == EINTR) { }
        if (stop_.load())
            return;
        if (notifyAsked_.exchange(false) && notify_)
            notify_(notifyUser_);
        if (state_.load(std::memory_order_acquire) != kAsked)
            continue;
        const int frames = askedFrames_.load(std::memory_order_relaxed);
        render_(user_, left_.data(), right_.data(), frames);
        readyFrames_ = frames;
        // Sequentially consistent with the cycle's store of notifyAsked_ and load of state_:
        // a cycle that saw the render under way finds its notify taken up here.
        state_.store(kReady);
        // Asked for by a cycle that found the render still under way.
        if (notifyAsked_.exchange(false) && notify_)
            notify_(notifyUser_);
    }
}

bool RenderAhead::Cycle(float* left, float* right, int frames, bool notify)
{
    if (inCycle_.load(std::memory_order_acquire)) {
        render_(user_, left, right, frames);
        return false;
    }
    const bool running = running_.load(std::memory_order_acquire);
    if (notify && running)
        notifyAsked_.store(true);
    const int state = state_.load();
    if (state == kAsked) {
        // The render thread is still at it: this period is silence, and the one under way
        // plays in the next cycle.
        late_.fetch_add(1, std::memory_order_relaxed);
        std::fill(left, left + frames, 0.0f);
        std::fill(right, right + frames, 0.0f);
        return notify;
    }
    if (state == kReady && readyFrames_ == frames) {
        std::copy_n(left_.data(), frames, left);
        std::copy_n(right_.data(), frames, right);
    } else {
        std::fill(left, left + frames, 0.0f);
        std::fill(right, right + frames, 0.0f);
    }
    if (!running)
        return false;
    if (frames <= kMaxFrames) {
        askedFrames_.store(frames, std::memory_order_relaxed);
        state_.store(kAsked, std::memory_order_release);
    }
    sem_post(&wake_);
    return notify;
}
