// A stream of the application's to a PulseAudio server (PulseAudio itself, or PipeWire through
// pipewire-pulse): the synthesiser's, and the favourites player's. FluidSynth's own driver asks for one
// period as the server's whole buffer and lets the server pick the request size: through pipewire-pulse that
// request becomes the node's latency, a quarter of the period, which pulls the whole desktop's graph down to
// it. This stream asks for both explicitly (the buffer, and half of it as the request, which pipewire-pulse
// keeps as the node's latency), renders in short blocks on a thread of its own, and reports the first failed
// write (the server went away) once.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

struct pa_simple;

class ServerOutput {
public:
    // Fills frames of interleaved stereo samples; called on the output's thread.
    using Render = void (*)(void* user, float* interleaved, int frames);

    // Connects to the environment's server; null when none takes the stream. failed is called
    // once, on the output's thread, when a write fails; the thread then ends.
    // The server keeps up to bufferFrames and asks for requestFrames at a time: it may run dry
    // only when the stream is late by more than their difference.
    static std::unique_ptr<ServerOutput> Open(const char* streamName, double sampleRate, int bufferFrames,
                                              int requestFrames, Render render, void* user,
                                              std::function<void()> failed);
    ~ServerOutput();

    ServerOutput(const ServerOutput&) = delete;
    ServerOutput& operator=(const ServerOutput&) = delete;

    bool Failed() const { return failed_.load(); }

private:
    ServerOutput() = default;
    void Run();

    pa_simple* stream_ = nullptr;
    Render render_ = nullptr;
    void* user_ = nullptr;
    std::function<void()> onFailure_;
    std::atomic<bool> running_{true};
    std::atomic<bool> failed_{false};
    // The thread has left its loop (stopped, or its write failed).
    std::atomic<bool> ended_{false};
    std::thread thread_;
};
