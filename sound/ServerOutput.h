// A stream of the application's to a PulseAudio server (PulseAudio itself, or PipeWire through
// pipewire-pulse): the synthesiser's, and the favourites player's. FluidSynth's own driver asks for one
// period as the server's whole buffer and lets the server pick the request size: through pipewire-pulse that
// request becomes the node's latency. This stream asks for both explicitly, renders what the server asks
// for when it asks (libpulse's own thread, at real-time priority where granted), and reports the first
// failure (the server went away, or dropped the stream) once.
//
// Adaptive as ServerStreamOutput says; corked, the server holds nothing of it and asks for nothing.
#pragma once

#include "sound/RealtimePriority.h"
#include "sound/ServerStreamOutput.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

struct pa_context;
struct pa_defer_event;
struct pa_mainloop_api;
struct pa_server_info;
struct pa_stream;
struct pa_threaded_mainloop;

class ServerOutput final : public ServerStreamOutput {
public:
    // Connects to the environment's server; null when none takes the stream. failed is called
    // once, on the output's thread, when the server goes away or drops the stream.
    static std::unique_ptr<ServerOutput> Open(const char* streamName, double sampleRate, Buffer buffer,
                                              Render render, void* user, std::function<void()> failed);
    ~ServerOutput() override;

    // On libpulse's own thread a Wake does nothing: the stream plays already.
    void Wake() override;

    // How the stream's thread is scheduled.
    hv::RealtimeGrant Priority() const { return priority_; }

private:
    ServerOutput() = default;
    bool Connect(const char* streamName, double sampleRate);
    // libpulse's thread at real-time priority, as the system grants it.
    void RaiseLoopThread();
    void Fail();
    // A request of the server's, timed; WriteAsked answers it.
    void Write(size_t bytes);
    void WriteAsked(size_t bytes);
    void Underflow();
    // The buffer asked of the server: frames_ and its request.
    void AskBuffer();
    // With the main loop's lock held.
    void Uncork();

    static void ContextState(pa_context* context, void* self);
    static void ServerInfo(pa_context* context, const pa_server_info* info, void* self);
    static void StreamState(pa_stream* stream, void* self);
    static void StreamWrite(pa_stream* stream, size_t bytes, void* self);
    static void StreamUnderflow(pa_stream* stream, void* self);
    static void Woken(pa_mainloop_api* api, pa_defer_event* event, void* self);

    pa_threaded_mainloop* loop_ = nullptr;
    pa_context* context_ = nullptr;
    pa_stream* stream_ = nullptr;
    // Fills what the server asked for while the stream was corked, on libpulse's thread.
    pa_defer_event* wakeEvent_ = nullptr;
    Render render_ = nullptr;
    void* user_ = nullptr;
    std::function<void()> onFailure_;
    // Set once while the stream is made: the server is pipewire-pulse.
    bool onPipeWire_ = false;
    hv::RealtimeGrant priority_ = hv::RealtimeGrant::None;
};
