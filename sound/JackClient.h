// The application's one JACK client "Harmovia": the synthesiser's two audio outputs, connected
// to the physical playback ports, and the MIDI input port, read in the same process callback.
// The process callback copies the MIDI bytes into a lock-free ring buffer, then the period that
// RenderAhead rendered on a thread of its own into the outputs: it never waits for the
// synthesiser. The owner's thread is woken through an event descriptor and reads the bytes there. When the
// server goes away the client says so once; when a server runs again it comes back by itself with the same
// ports and connections. At launch and on a server's return the client opens on a thread of its
// own (OpenInBackground): a server that waits on a dead client's time-out never holds the
// window. The client a lost server leaves is closed on a thread of its own too, and abandoned
// there: libjack's close can wait forever on a lock of its own then.
#pragma once

#include "sound/RenderAhead.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class QFileSystemWatcher;
class QSocketNotifier;
class QTimer;
struct _jack_client;
struct _jack_port;

class JackClient : public QObject {
    Q_OBJECT
public:
    // Fills both channels with frames samples; called on the render thread, a period ahead of
    // JACK's cycle.
    using RenderFunction = RenderAhead::RenderFunction;
    // A source of "HV In" as the events it sent are tagged: its port, 0 when not known.
    using MidiSource = quintptr;
    using MidiHandler = std::function<void(MidiSource source, const std::vector<unsigned char>&)>;
    // Sources connected to our input at once whose events are told apart; events of any more
    // are still received, as from an unknown source.
    static constexpr int kMaxTaggedSources = 16;

    // What closes the client a lost server left, on a thread of its own (jack_client_close; a
    // test puts one that never returns).
    using CloseFunction = int (*)(_jack_client*);
    static void SetCloseAfterLoss(CloseFunction close);

    explicit JackClient(const QString& clientName, QObject* parent = nullptr);
    ~JackClient() override;

    JackClient(const JackClient&) = delete;
    JackClient& operator=(const JackClient&) = delete;

    // Opens the client with the ports asked for so far; false when no server runs. Waits for
    // an open begun in the background.
    bool Open();
    // Begins opening the client on a thread of its own when none is open or opening (libjack is
    // asked, and starts no server); opened() follows on the owner's thread, with the ports asked
    // for meanwhile. When no server takes it (none runs, or a jackd is not ready), the client
    // watches for one to run and opens then (serverBack()).
    void OpenInBackground();
    bool IsOpening() const { return opener_.joinable(); }
    // True while a background open (at launch or on a server's return) waits for the server's
    // answer.
    bool IsWaitingOnServer();
    // For another thread than the owner's (the synthesiser's loader): waits until a background
    // open has ended; true when the client is open.
    bool WaitUntilOpened();
    // As WaitUntilOpened, for at most bound: false when the server has not answered by then (a
    // JACK server that hangs can hold libjack's open for ever).
    bool WaitForAnswer(std::chrono::milliseconds bound);
    // Audio outputs "left" and "right" playing what render gives, connected to the physical
    // playback ports. False when the client is not open or the ports cannot be made. Callable
    // from the loader thread once WaitUntilOpened() is true; a client opened later (a server
    // back) makes them then.
    bool StartAudio(RenderFunction render, void* user);
    // Number of physical playback ports our outputs are connected to now.
    int PlaybackConnections() const { return playbackConnections_.load(); }
    // Cycles that played silence because the synthesiser's period was not rendered in time.
    uint64_t LateRenders() const { return renderAhead_ ? renderAhead_->LateCycles() : 0; }
    // Events dropped because the queue to the owner's thread was full.
    uint64_t DroppedMidi() const { return droppedMidi_.load(std::memory_order_relaxed); }
    // Cycles whose events were found again as the last cycle read them, taken once.
    uint64_t SkippedRepeats() const { return skippedRepeats_.load(std::memory_order_relaxed); }
    double SampleRate() const { return sampleRate_.load(); }

    // True while no server has the client and one that runs is watched for (after a server
    // loss, or a launch that found none): it opens then, with the ports asked for (serverBack()).
    bool IsWatchingForServer() const { return serverWatch_ != nullptr; }
    // MIDI input port: false when no server runs or the port cannot be made. While the client
    // opens in the background, or watches for a server, the port is made once it is open.
    bool OpenMidiInput(const QString& portName, MidiHandler handler);
    void CloseMidiInput();
    // MIDI output ports of the graph ("client:port"), in the server's order.
    QStringList MidiSources() const;
    // Connects our input to source (the source connected this way before is disconnected
    // first; connections made from outside stay): 0, or the server's error.
    int ConnectMidiSource(const QString& source);
    void DisconnectMidiSource(const QString& source);

    bool IsOpen() const { return client_.load() != nullptr; }
    // The tag of the events of the port named source, 0 when there is none.
    MidiSource MidiSourceId(const QString& source) const;
    // The full name of a port of ours ("Harmovia:HV In").
    QString PortName(const QString& shortName) const;

    // Closes the client for good (no return after a server restart).
    void Close();

signals:
    // A background open ended with the client open and the ports asked for made.
    void opened();
    // Ports of the graph appeared or went away: MIDI sources may have changed.
    void portsChanged();
    // The source connected by ConnectMidiSource left our input from outside: its client quit,
    // its port went, or a patchbay disconnected it.
    void midiSourceLost();
    // A connection to our input went away, whoever made it and however (a disconnection, its
    // client quitting or killed): what source sent is not going to be followed by more.
    void midiConnectionGone(MidiSource source);
    // The server stopped: our ports are gone. Emitted once per loss.
    void serverGone();
    // A server runs again and our ports (and their connections) are back.
    void serverBack();

private:
    bool OpenClient();
    _jack_client* ConnectToServer();
    void FinishBackgroundOpen();
    // Every port and the client handle let go (the caller holds requestsMutex_).
    _jack_client* TakeClient();
    void CloseClient();
    // After a server loss: the client is closed on a thread of its own, never waited for.
    void AbandonClient();
    void StartOpener();
    bool RegisterAudio();
    bool RegisterMidi();
    void ConnectPlayback();
    void OnWake();
    // Hands received events to the handler for one bounded pass; true when some are left.
    bool DrainMidi();
    enum class Watch { AfterLoss, SinceLaunch };
    void WatchForServer(Watch watch);
    void StartRetries();
    void TryReopen();

    static int Process(unsigned frames, void* self);
    // True when events were queued for the owner's thread.
    bool ReadMidi(_jack_port* in, unsigned frames);
    // True when buffer holds, event for event, what the last read took in this server cycle or
    // the one before: the source's buffer as it was, not events sent again.
    bool ReadAlready(void* buffer, uint32_t count, unsigned frames);
    // Each is taken up once a cycle begun after its notice has ended (the server tells of a
    // removed connection before the last cycle that still mixes the source in has run), or
    // after kGoneWaitMs when the server runs no cycle meanwhile (it waits on a killed client).
    struct Gone {
        MidiSource source;
        uint64_t noticedAtCycle;
        std::chrono::steady_clock::time_point noticedAt;
        bool chosen; // the source ConnectMidiSource connected
    };
    static constexpr int kGoneWaitMs = 40;
    // The connections gone whose last cycle has run, oldest first.
    std::vector<Gone> TakeGoneConnections();
    static void Shutdown(int code, const char* reason, void* self);
    static void PortRegistration(unsigned port, int registered, void* self);
    static void ClientRegistration(const char* name, int registered, void* self);
    static void PortConnect(unsigned a, unsigned b, int connected, void* self);
    static int GraphOrder(void* self);
    void Wake();
    void TagSource(_jack_port* port);
    void UntagSource(_jack_port* port);
    void UntagAllSources();

    QString clientName_;
    // Set by the owner's thread, or by the background open.
    std::atomic<_jack_client*> client_{nullptr};
    // Held by every call that asks the server something of client_ (ports, connections, the
    // close): libjack sends a client's requests down one socket without a lock of its own, so
    // two threads asking at once mix up their requests and answers.
    std::recursive_mutex requestsMutex_;
    std::thread opener_;
    std::mutex openerMutex_;
    std::condition_variable openerDone_;
    bool openerRunning_ = false;
    std::atomic<_jack_port*> left_{nullptr};
    std::atomic<_jack_port*> right_{nullptr};
    std::atomic<_jack_port*> midiIn_{nullptr};
    // The source port our input is connected to, watched from JACK's notification thread.
    std::atomic<_jack_port*> midiSourcePort_{nullptr};
    // The ports connected to our input, as the process callback tells their events apart.
    std::array<std::atomic<_jack_port*>, kMaxTaggedSources> taggedSources_{};
    std::mutex taggedSourcesMutex_;
    // Connections to our input gone since the owner's thread last looked.
    std::mutex goneMutex_;
    std::vector<Gone> gone_;
    std::atomic<bool> goneWaiting_{false};
    std::atomic<uint64_t> cycles_{0};
    // Made by StartAudio before the output ports, which the process callback reads first.
    std::unique_ptr<RenderAhead> renderAhead_;
    // The last events read: the server's frame time at the start of their cycle, and what they
    // were. On an asynchronous server a client can be run before its source in a late cycle, or
    // twice in one cycle it was late for, and find the source's buffer as it last read it.
    struct ReadCycle {
        uint32_t frameTime = 0;
        uint32_t count = 0;
        uint64_t hash = 0;
        bool valid = false;
    };
    ReadCycle lastRead_;
    std::atomic<uint64_t> droppedMidi_{0};
    std::atomic<uint64_t> skippedRepeats_{0};
    std::atomic<bool> audioWanted_{false};
    QString midiPortName_;
    MidiHandler midiHandler_;
    QString midiSource_;
    std::atomic<int> playbackConnections_{0};
    std::atomic<double> sampleRate_{0.0};
    // A jack_ringbuffer_t, which libjack declares without a tag that could be named here.
    void* midiRing_ = nullptr;
    int wakeFd_ = -1;
    std::unique_ptr<QSocketNotifier> wakeNotifier_;
    std::unique_ptr<QFileSystemWatcher> serverWatch_;
    std::unique_ptr<QTimer> retry_;
    int retriesLeft_ = 0;
    // PipeWire's socket was there when the watch last looked.
    bool pipeWireSeen_ = false;
    // The background open under way is a server's return: serverBack(), not opened().
    bool reopening_ = false;
    std::atomic<bool> shutDown_{false};
    std::atomic<bool> portsChanged_{false};
    bool closed_ = false;
};
