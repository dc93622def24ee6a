// While no server has the client: watches for one to run (a server announces itself by a socket)
// and, once one is announced, has the client try to open every 200 ms, a few times, since a
// server just started announces itself before it accepts clients. On the owner's thread.
#pragma once

#include <functional>
#include <memory>

class QFileSystemWatcher;
class QTimer;

class JackServerWatch {
public:
    // hasClient: whether the client is open now; retry: one try, on the retry timer.
    JackServerWatch(std::function<bool()> hasClient, std::function<void()> retry);
    ~JackServerWatch();
    JackServerWatch(const JackServerWatch&) = delete;
    JackServerWatch& operator=(const JackServerWatch&) = delete;

    // AfterLoss: either server's socket is a server back. SinceLaunch: before any server was
    // found, PipeWire's counts only once it appears.
    enum class Watch { AfterLoss, SinceLaunch };
    void Start(Watch watch);
    // No more watching, nor tries.
    void Stop();
    void StopRetries();
    // Counts one try; false (and the tries stopped) when none is left.
    bool TakeRetry();
    bool IsWatching() const { return serverWatch_ != nullptr; }

private:
    void StartRetries();

    std::function<bool()> hasClient_;
    std::unique_ptr<QFileSystemWatcher> serverWatch_;
    std::unique_ptr<QTimer> retry_;
    int retriesLeft_ = 0;
    // PipeWire's socket was there when the watch last looked.
    bool pipeWireSeen_ = false;
};
