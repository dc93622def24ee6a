// The synthesiser's stream to the desktop's sound server (a native PipeWire node where a PipeWire
// daemon answers, else ServerOutput through the PulseAudio protocol; adaptive): made, watched
// (OutputWatch, woken by the stream's failure) and made anew after a loss, with the silent clock
// keeping the synthesiser's time meanwhile; and the time the streams stood corked, which the
// audio clock lacks. On the engine's thread, but Wake and the clock offset, from any.
#pragma once

#include <QObject>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

class OutputWatch;
class ServerStreamOutput;
class SilentClock;
class SynthRender;

class SynthServerStream : public QObject {
    Q_OBJECT
public:
    // A short buffer while notes sound, asked for a little at a time (see the .cpp).
    static constexpr int kShortestFrames = 512;
    static constexpr int kShortestRequest = 128;

    SynthServerStream(SynthRender& render, SilentClock& silentClock, QObject* parent = nullptr);
    ~SynthServerStream() override;

    // Any thread: true when a stream opened at sampleRate; it is then watched. The engine's
    // loader may call it: the watch is made on the stream object's own thread.
    bool Open(double sampleRate);
    // The watch no longer woken by the output's thread (before the stream ends).
    void Unhook() { watch_.store(nullptr); }
    // The stream ended, then its watch.
    void Close();

    bool IsOpen() const { return serverOutput_ != nullptr; }
    // The stream while there is one, for any thread.
    ServerStreamOutput* Live() const { return liveOutput_.load(); }
    // The live stream is a node of PipeWire's own, not a PulseAudio protocol stream.
    bool OnPipeWire() const { return onPipeWire_.load(); }
    // The buffer the stream asks for now, in frames.
    int BufferFrames() const;
    // What the audio clock lacks of the time the streams stood corked, in whole synthesiser
    // blocks (64 frames).
    std::int64_t ClockOffsetFrames() const;

signals:
    // The stream stopped (its server went away): once per loss. The silent clock runs.
    void lost();
    // A stream plays again.
    void back();

private:
    std::unique_ptr<ServerStreamOutput> OpenServerOutput();
    void SetServerOutput(std::unique_ptr<ServerStreamOutput> output);
    void WatchOutput();

    SynthRender& render_;
    SilentClock& silentClock_;
    double sampleRate_ = 44100.0;
    std::unique_ptr<ServerStreamOutput> serverOutput_;
    std::atomic<bool> onPipeWire_{false};
    // The same, for Wake on any thread; cleared before the output goes.
    std::atomic<ServerStreamOutput*> liveOutput_{nullptr};
    // The corked time of the streams before the live one; with liveOutput_ under the mutex, so that
    // a stream made anew neither loses nor counts twice what its predecessor stood corked.
    mutable std::mutex clockMutex_;
    std::int64_t pastCorkedNs_ = 0;
    // No parent: it goes with the engine without telling the application object, which may be
    // going already.
    std::unique_ptr<OutputWatch> outputWatch_;
    // The watch while one exists, for the output's thread: woken by the failure, not polling.
    std::atomic<OutputWatch*> watch_{nullptr};
};
