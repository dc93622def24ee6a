#include "sound/JackLostClose.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <jack/jack.h>
#include <mutex>
#include <thread>

namespace {

std::atomic<hv::JackCloseFunction> closeAfterLoss{&jack_client_close};

// libjack's closes of lost servers' clients still running in this process. A close that ends
// after a client of a new server is open can crash inside libjack, so an open waits for them;
// for a bounded time only, as one may never end (it then holds libjack's own open lock too,
// and the open waits on libjack, on its thread alone). Never destroyed: a close thread may
// outlive everything else.
struct PendingCloses {
    std::mutex mutex;
    std::condition_variable ended;
    int running = 0;
};
constexpr auto kPendingCloseWait = std::chrono::seconds(3);
// libjack's close cancels the client's notification thread at any instruction; one cancelled
// while it holds libjack's lock of all clients leaves every later open and close waiting on it.
// After a loss that thread ends by itself once it reads the closed socket: the close waits for
// that first.
constexpr auto kLostCloseDelay = std::chrono::seconds(1);

PendingCloses& Pending()
{
    static auto* pending = new PendingCloses;
    return *pending;
}

} // namespace

namespace hv {

void SetJackCloseAfterLoss(JackCloseFunction close)
{
    closeAfterLoss.store(close);
}

void CloseLostJackClient(jack_client_t* client)
{
    // libjack's close of a client whose server went can wait forever on a lock that its ended
    // notification thread held. Nothing else has the client now, so its close needs no lock of
    // ours; the thread is never waited for, and one that never returns is left behind. The lost
    // client calls back no more: the shutdown notice is its last.
    PendingCloses& pending = Pending();
    {
        const std::lock_guard lock(pending.mutex);
        ++pending.running;
    }
    std::thread([client, close = closeAfterLoss.load(), &pending] {
        std::this_thread::sleep_for(kLostCloseDelay);
        close(client);
        const std::lock_guard lock(pending.mutex);
        --pending.running;
        pending.ended.notify_all();
    }).detach();
}

void WaitForLostJackCloses()
{
    PendingCloses& pending = Pending();
    std::unique_lock lock(pending.mutex);
    pending.ended.wait_for(lock, kPendingCloseWait, [&pending] { return pending.running == 0; });
}

} // namespace hv
