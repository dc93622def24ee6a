// A bound on a part of the process's end that may wait on another process without end: libjack
// waits for its server's answer to each request, and a JACK server that does not answer
// (stopped, hung) would hold the quit for ever. Once the bound has passed, the process ends
// with the status given, without waiting any longer; destroyed before then, it lets go.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace hv {

class EndWithin {
public:
    EndWithin(std::chrono::milliseconds bound, int status);
    ~EndWithin();
    EndWithin(const EndWithin&) = delete;
    EndWithin& operator=(const EndWithin&) = delete;

private:
    std::mutex mutex_;
    std::condition_variable over_;
    bool letGo_ = false;
    std::thread watch_;
};

} // namespace hv
