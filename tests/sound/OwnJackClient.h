// The JACK clients that a test opens for itself (senders, light clients, a patchbay), watched so
// that the test can tell its own harness's failure from Harmovia's. A client of the test's own
// that the server refuses, drops, or stops giving cycles to while it runs is written down in
// JackHarness as the harness's fault; the JACK test fixture (JackHarnessTries.h) then runs the
// case again rather than count it against Harmovia. No GoogleTest here: benchmarks use the
// same clients.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <jack/jack.h>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

class OwnJackClient;

class JackHarness {
public:
    // A client that got no cycle while the server ran this long (in the server's own time) has
    // stopped cycling: longer than any stall a loaded machine gave a real-time thread here.
    static constexpr double kStallSeconds = 2.0;

    static void Fault(const std::string& what)
    {
        std::printf("HARNESS: %s\n", what.c_str());
        const std::lock_guard lock(Mutex());
        State().faults.push_back(what);
    }
    static std::vector<std::string> Faults()
    {
        const std::lock_guard lock(Mutex());
        return State().faults;
    }
    static bool Failing()
    {
        const std::lock_guard lock(Mutex());
        return !State().faults.empty();
    }
    static void Clear()
    {
        const std::lock_guard lock(Mutex());
        State().faults.clear();
    }
    // The test stops this server itself: the end of the clients it holds now is no fault.
    static void ServerStoppedOnPurpose(const std::string& server);
    // A thread that looks at every watched client's cycles ten times a second until StopWatch.
    static void StartWatch();
    static void StopWatch();

private:
    friend class OwnJackClient;
    struct Watched {
        OwnJackClient* client;
        uint64_t cycles;
        jack_nframes_t framesThen;
        bool reported;
    };
    struct Shared {
        std::vector<std::string> faults;
        std::vector<Watched> watched;
        std::thread watch;
        std::atomic<bool> watching{false};
    };
    static std::mutex& Mutex()
    {
        static std::mutex mutex;
        return mutex;
    }
    static Shared& State()
    {
        static Shared shared;
        return shared;
    }
    static void Watch(OwnJackClient* client);
    static void Unwatch(OwnJackClient* client);
    static void LookAtCycles();
};

class OwnJackClient {
public:
    explicit OwnJackClient(std::string name) : name_(std::move(name))
    {
        const char* server = std::getenv("JACK_DEFAULT_SERVER");
        server_ = server && *server ? server : "default";
        jack_status_t status{};
        client_ = jack_client_open(name_.c_str(), JackNoStartServer, &status);
        if (!client_) {
            char hex[16];
            std::snprintf(hex, sizeof hex, "0x%x", unsigned(status));
            JackHarness::Fault(Who() + " could not open (status " + hex + ")" + kNotHarmovia);
            return;
        }
        jack_on_info_shutdown(client_, &OwnJackClient::ShutDown, this);
        // A client that sets a process callback of its own calls Cycled() in it.
        jack_set_process_callback(
            client_,
            [](jack_nframes_t, void* self) {
                static_cast<OwnJackClient*>(self)->Cycled();
                return 0;
            },
            this);
    }
    ~OwnJackClient()
    {
        JackHarness::Unwatch(this);
        if (client_)
            jack_client_close(client_);
    }
    OwnJackClient(const OwnJackClient&) = delete;
    OwnJackClient& operator=(const OwnJackClient&) = delete;

    jack_client_t* get() const { return client_; }
    explicit operator bool() const { return client_ != nullptr; }
    // Activates the client; from then on its cycles are watched.
    bool Activate()
    {
        if (!client_)
            return false;
        if (jack_activate(client_) != 0) {
            JackHarness::Fault(Who() + " could not be activated" + kNotHarmovia);
            return false;
        }
        rate_ = jack_get_sample_rate(client_);
        JackHarness::Watch(this);
        return true;
    }
    // First thing in the client's process callback.
    void Cycled() { cycles_.fetch_add(1, std::memory_order_relaxed); }
    uint64_t Cycles() const { return cycles_.load(std::memory_order_relaxed); }

private:
    friend class JackHarness;
    static constexpr const char* kNotHarmovia = ": the harness's failure, not Harmovia's";

    std::string Who() const { return "the test's own JACK client \"" + name_ + "\" on server " + server_; }
    static void ShutDown(jack_status_t code, const char* reason, void* arg)
    {
        auto* self = static_cast<OwnJackClient*>(arg);
        if (self->serverStopped_.load())
            return;
        char hex[16];
        std::snprintf(hex, sizeof hex, "0x%x", unsigned(code));
        JackHarness::Fault(self->Who() + " was dropped by the server (" + (reason ? reason : "") + ", status "
                           + hex + ")" + kNotHarmovia);
    }

    std::string name_;
    std::string server_;
    jack_client_t* client_ = nullptr;
    jack_nframes_t rate_ = 0;
    std::atomic<uint64_t> cycles_{0};
    std::atomic<bool> serverStopped_{false};
};

inline void JackHarness::Watch(OwnJackClient* client)
{
    const std::lock_guard lock(Mutex());
    State().watched.push_back({client, client->Cycles(), jack_last_frame_time(client->get()), false});
}

inline void JackHarness::Unwatch(OwnJackClient* client)
{
    const std::lock_guard lock(Mutex());
    std::erase_if(State().watched, [client](const Watched& w) { return w.client == client; });
}

inline void JackHarness::ServerStoppedOnPurpose(const std::string& server)
{
    const std::lock_guard lock(Mutex());
    for (const Watched& w : State().watched)
        if (w.client->server_ == server)
            w.client->serverStopped_.store(true);
    std::erase_if(State().watched, [](const Watched& w) { return w.client->serverStopped_.load(); });
}

// A client is closed only once it is no longer watched (under the same lock), so its server's
// frame time is read only from a client still open.
inline void JackHarness::LookAtCycles()
{
    std::vector<std::string> stalled;
    {
        const std::lock_guard lock(Mutex());
        for (Watched& w : State().watched) {
            const uint64_t cycles = w.client->Cycles();
            const jack_nframes_t frames = jack_last_frame_time(w.client->get());
            if (cycles != w.cycles) {
                w.cycles = cycles;
                w.framesThen = frames;
            } else if (!w.reported && double(frames - w.framesThen) >= kStallSeconds * w.client->rate_) {
                w.reported = true;
                stalled.push_back(w.client->Who() + " got no cycle while its server ran "
                                  + std::to_string(frames - w.framesThen) + " frames"
                                  + OwnJackClient::kNotHarmovia);
            }
        }
    }
    for (const std::string& what : stalled)
        Fault(what);
}

inline void JackHarness::StartWatch()
{
    StopWatch();
    State().watching.store(true);
    State().watch = std::thread([] {
        while (State().watching.load()) {
            LookAtCycles();
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    });
}

inline void JackHarness::StopWatch()
{
    State().watching.store(false);
    if (State().watch.joinable())
        State().watch.join();
}
