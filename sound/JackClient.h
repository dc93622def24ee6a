// The application's one JACK client "Harmovia": the synthesiser's two audio outputs, connected
// to the physical playback ports, and the MIDI input port, read in the same process callback
// (JackCycle, the real-time path: it queues the MIDI bytes for the owner's thread through
// JackMidiQueue, hands the echo its notes, then renders the synthesiser's period into the
// outputs, as a plain JACK synthesiser does). The owner's thread is woken through an event
// descriptor and reads the bytes there. When the server goes away the client says so once; when
// a server runs again it comes back by itself with the same ports and connections
// (JackServerWatch). At launch and on a server's return the client opens on a thread of its own
// (OpenInBackground): a server that waits on a dead client's time-out never holds the window.
// The client a lost server leaves is closed on a thread of its own too, and abandoned there
// (JackLostClose): libjack's close can wait forever on a lock of its own then.
#pragma once

#include "sound/JackCycle.h"
#include "sound/JackLostClose.h"
#include "sound/JackMidiQueue.h"
#include "sound/JackPorts.h"
#include "sound/JackServerWatch.h"
#include "sound/JackSources.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class QSocketNotifier;
struct _jack_client;
struct _jack_port;

class JackClient : public QObject {
    Q_OBJECT
public:
    // Fills both channels with frames samples; called in JACK's cycle.
    using RenderFunction = JackCycle::RenderFunction;
    // A source of "HV In" as the events it sent are tagged: its port, 0 when not known.
    using MidiSource = JackMidiQueue::MidiSource;
    using MidiHandler = JackMidiQueue::MidiHandler;
    // Sources connected to our input at once whose events are told apart; events of any more
    // are still received, as from an unknown source.
    static constexpr int kMaxTaggedSources = JackSources::kMaxTagged;

    // What closes the client a lost server left, on a thread of its own (jack_client_close; a
    // test puts one that never returns).
    using CloseFunction = hv::JackCloseFunction;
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
    int PlaybackConnections() const { return ports_.PlaybackConnections(); }
    // Events dropped because the queue to the owner's thread was full.
    uint64_t DroppedMidi() const { return cycle_.DroppedMidi(); }
    // Events found again as an earlier read took them, taken once.
    uint64_t SkippedRepeats() const { return cycle_.SkippedRepeats(); }
    double SampleRate() const { return sampleRate_.load(); }

    // True while no server has the client and one that runs is watched for (after a server
    // loss, or a launch that found none): it opens then, with the ports asked for (serverBack()).
    bool IsWatchingForServer() const { return serverWatch_.IsWatching(); }
    // MIDI input port: false when no server runs or the port cannot be made. While the client
    // opens in the background, or watches for a server, the port is made once it is open.
    bool OpenMidiInput(const QString& portName, MidiHandler handler);
    void CloseMidiInput();
    // The echo the notes of the MIDI input are handed to as they are received (on the render
    // thread, see JackCycle), null for none.
    void SetMidiEcho(JackMidiQueue::EchoFunction echo, void* user) { cycle_.SetEcho(echo, user); }
    // The owner's thread: the echo has taken every note received until now.
    void SettleMidiEcho() { cycle_.ApplyEcho(true); }
    // MIDI output ports of the graph ("client:port"), in the server's order.
    QStringList MidiSources() const;
    // Connects our input to source (the source connected this way before is disconnected
    // first; connections made from outside stay): 0, or the server's error.
    int ConnectMidiSource(const QString& source);
    void DisconnectMidiSource(const QString& source);

    bool IsOpen() const { return client_.load() != nullptr; }
    // The tag of the events of the port named source, 0 when there is none.
    MidiSource MidiSourceId(const QString& source) const { return ports_.MidiSourceId(source); }
    // The full name of a port of ours ("Harmovia:HV In").
    QString PortName(const QString& shortName) const { return ports_.PortName(shortName); }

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
    // Logs the priority JACK's thread of this process runs at, on the owner's thread once a
    // cycle has begun after the before-th.
    static constexpr int kPriorityTries = 100;
    void SayCyclePriority(uint64_t before, int triesLeft);
    _jack_client* ConnectToServer();
    void FinishBackgroundOpen();
    // Every port and the client handle let go (the caller holds requestsMutex_).
    _jack_client* TakeClient();
    void CloseClient();
    // After a server loss: the client is closed on a thread of its own, never waited for.
    void AbandonClient();
    void StartOpener();
    void OnWake();
    void TryReopen();
    // The connections gone whose last cycle has run, oldest first.
    std::vector<JackSources::Gone> TakeGoneConnections();

    // JACK's notification thread, not the real-time one.
    static void Shutdown(int code, const char* reason, void* self);
    static void PortRegistration(unsigned port, int registered, void* self);
    static void ClientRegistration(const char* name, int registered, void* self);
    static void PortConnect(unsigned a, unsigned b, int connected, void* self);
    static int GraphOrder(void* self);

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
    JackMidiQueue queue_;
    JackSources sources_;
    JackCycle cycle_{client_, sources_, queue_};
    JackPorts ports_{clientName_, client_, cycle_, sources_};
    std::atomic<bool> audioWanted_{false};
    QString midiPortName_;
    MidiHandler midiHandler_;
    std::atomic<double> sampleRate_{0.0};
    std::unique_ptr<QSocketNotifier> wakeNotifier_;
    JackServerWatch serverWatch_{[this] { return client_.load() != nullptr; }, [this] { TryReopen(); }};
    // The background open under way is a server's return: serverBack(), not opened().
    bool reopening_ = false;
    std::atomic<bool> shutDown_{false};
    std::atomic<bool> portsChanged_{false};
    bool closed_ = false;
};
