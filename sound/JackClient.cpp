#include "sound/JackClient.h"

#include "sound/DrainBudget.h"
#include "sound/JackServer.h"

#include <QFileSystemWatcher>
#include <QLoggingCategory>
#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <jack/jack.h>
#include <jack/midiport.h>
#include <jack/ringbuffer.h>
#include <jack/thread.h>
#include <sys/eventfd.h>
#include <unistd.h>
#include <utility>

namespace {

Q_LOGGING_CATEGORY(lcJack, "harmovia.jack", QtInfoMsg)

// Room for many periods of dense MIDI; an event that does not fit is dropped whole, never cut.
constexpr size_t kMidiRingBytes = 64 * 1024;
// A server just started announces itself before it accepts clients: try again a few times.
constexpr int kReopenTries = 25;
constexpr int kReopenIntervalMs = 200;

jack_ringbuffer_t* Ring(void* ring)
{
    return static_cast<jack_ringbuffer_t*>(ring);
}

void JackMessage(const char* text)
{
    // libjack prints to the terminal by default; keep its chatter in a debug category.
    qCDebug(lcJack, "%s", text);
}

std::atomic<JackClient::CloseFunction> closeAfterLoss{&jack_client_close};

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

QStringList TakePortNames(const char** ports)
{
    QStringList names;
    if (!ports)
        return names;
    for (const char** p = ports; *p; ++p)
        names << QString::fromUtf8(*p);
    jack_free(ports);
    return names;
}

} // namespace

void JackClient::SetCloseAfterLoss(CloseFunction close)
{
    closeAfterLoss.store(close);
}

JackClient::JackClient(const QString& clientName, QObject* parent) : QObject(parent), clientName_(clientName)
{
    jack_set_error_function(JackMessage);
    jack_set_info_function(JackMessage);
    midiRing_ = jack_ringbuffer_create(kMidiRingBytes);
    // Every page touched now: the real-time thread's first write to a page is not a page fault.
    if (midiRing_)
        std::memset(Ring(midiRing_)->buf, 0, Ring(midiRing_)->size);
    wakeFd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (wakeFd_ >= 0) {
        wakeNotifier_ = std::make_unique<QSocketNotifier>(wakeFd_, QSocketNotifier::Read);
        connect(wakeNotifier_.get(), &QSocketNotifier::activated, this, &JackClient::OnWake);
    }
    retry_ = std::make_unique<QTimer>();
    retry_->setInterval(kReopenIntervalMs);
    connect(retry_.get(), &QTimer::timeout, this, &JackClient::TryReopen);
}

JackClient::~JackClient()
{
    Close();
    wakeNotifier_.reset();
    if (wakeFd_ >= 0)
        ::close(wakeFd_);
    if (midiRing_)
        jack_ringbuffer_free(Ring(midiRing_));
}

void JackClient::Close()
{
    closed_ = true;
    retry_->stop();
    serverWatch_.reset();
    // A background open still waiting on the server is let finish: its client is closed here.
    if (opener_.joinable())
        opener_.join();
    CloseClient();
    // No cycle asks for a period any more.
    if (renderAhead_)
        renderAhead_->Stop();
}

bool JackClient::Open()
{
    FinishBackgroundOpen();
    return IsOpen() || OpenClient();
}

void JackClient::OpenInBackground()
{
    // Whether a server runs is known by asking libjack, which reaches whatever server it serves
    // (jackd, or PipeWire's JACK): a client that opens without starting one.
    if (closed_ || IsOpen() || opener_.joinable())
        return;
    reopening_ = false;
    StartOpener();
}

void JackClient::StartOpener()
{
    {
        const std::lock_guard lock(openerMutex_);
        openerRunning_ = true;
    }
    opener_ = std::thread([this] {
        {
            PendingCloses& pending = Pending();
            std::unique_lock lock(pending.mutex);
            pending.ended.wait_for(lock, kPendingCloseWait, [&pending] { return pending.running == 0; });
        }
        jack_client_t* client = ConnectToServer();
        if (client && jack_activate(client) != 0) {
            jack_client_close(client);
            client = nullptr;
        }
        if (client) {
            // The first look at the server's port table faults every port's page of its shared
            // memory into the process (25 to 60 ms on a busy machine): taken here, before anyone
            // else sees the client, not by the GUI thread's first list of MIDI sources just
            // after the window is mapped.
            jack_free(jack_get_ports(client, nullptr, nullptr, 0));
            sampleRate_.store(jack_get_sample_rate(client));
            client_.store(client);
        }
        {
            const std::lock_guard lock(openerMutex_);
            openerRunning_ = false;
        }
        openerDone_.notify_all();
        // Dropped when the client goes first: Close() waits for this thread.
        QMetaObject::invokeMethod(
            this, [this] { FinishBackgroundOpen(); }, Qt::QueuedConnection);
    });
}

bool JackClient::IsWaitingOnServer()
{
    const std::lock_guard lock(openerMutex_);
    return openerRunning_;
}

bool JackClient::WaitUntilOpened()
{
    std::unique_lock lock(openerMutex_);
    openerDone_.wait(lock, [this] { return !openerRunning_; });
    return IsOpen();
}

bool JackClient::WaitForAnswer(std::chrono::milliseconds bound)
{
    std::unique_lock lock(openerMutex_);
    return openerDone_.wait_for(lock, bound, [this] { return !openerRunning_; });
}

// On the owner's thread once the background open has ended: the ports asked for meanwhile.
void JackClient::FinishBackgroundOpen()
{
    if (!opener_.joinable())
        return;
    opener_.join();
    const bool reopening = std::exchange(reopening_, false);
    if (!IsOpen()) {
        // A server's return not taken yet: the retries go on.
        if (reopening)
            return;
        // No server took the client (none ran, or a jackd was going or not ready yet): as after a
        // server loss, a server that runs later is found and the ports asked for are made then.
        WatchForServer(Watch::SinceLaunch);
        return;
    }
    {
        const std::lock_guard lock(requestsMutex_);
        if (!midiPortName_.isEmpty())
            RegisterMidi();
        if (audioWanted_.load() && !left_.load() && RegisterAudio())
            ConnectPlayback();
    }
    if (!reopening) {
        emit opened();
        return;
    }
    retry_->stop();
    serverWatch_.reset();
    emit serverBack();
}

bool JackClient::StartAudio(RenderFunction render, void* user)
{
    const std::lock_guard lock(requestsMutex_);
    // The owner's thread may have closed the client since the caller saw it open (server gone).
    if (!client_)
        return false;
    if (!renderAhead_) {
        renderAhead_ = std::make_unique<RenderAhead>(
            render, user, [](void* self) { static_cast<JackClient*>(self)->Wake(); }, this);
        // Real-time just below JACK's client threads: the period must be ready by the next cycle,
        // and no client's cycle waits behind it.
        renderAhead_->Start(
            jack_is_realtime(client_) ? std::max(1, jack_client_real_time_priority(client_) - 1) : 0);
        qCInfo(
            lcJack, "%s",
            renderAhead_->IsRendering()
                ? renderAhead_->IsRealtime()
                    ? "the synthesiser renders a period ahead on a real-time thread of its own"
                    : "the synthesiser renders a period ahead on a thread of its own at normal priority, as "
                      "JACK's"
                : "no real-time priority for a thread of the synthesiser's own: it renders in JACK's cycle");
    }
    audioWanted_.store(true);
    if (!RegisterAudio())
        return false;
    ConnectPlayback();
    return true;
}

bool JackClient::OpenMidiInput(const QString& portName, MidiHandler handler)
{
    midiPortName_ = portName;
    midiHandler_ = std::move(handler);
    if (IsOpening())
        return true;
    if (!Open())
        return IsWatchingForServer(); // made once a server runs
    const std::lock_guard lock(requestsMutex_);
    return RegisterMidi();
}

void JackClient::CloseMidiInput()
{
    midiHandler_ = nullptr;
    midiPortName_.clear();
    const std::lock_guard lock(requestsMutex_);
    midiSourcePort_.store(nullptr);
    midiSource_.clear();
    if (_jack_port* port = midiIn_.exchange(nullptr); port && client_)
        jack_port_unregister(client_, port);
    UntagAllSources();
}

jack_client_t* JackClient::ConnectToServer()
{
    jack_status_t status{};
    jack_client_t* client = jack_client_open(clientName_.toUtf8().constData(), JackNoStartServer, &status);
    if (!client)
        return nullptr;
    jack_set_process_callback(client, &JackClient::Process, this);
    jack_on_info_shutdown(
        client, [](jack_status_t code, const char* reason, void* self) { Shutdown(int(code), reason, self); },
        this);
    // A client that quits hides its ports first and removes them later: the list is read again
    // when the client is gone and when the graph has settled, not only when a port is announced.
    jack_set_port_registration_callback(client, &JackClient::PortRegistration, this);
    jack_set_client_registration_callback(client, &JackClient::ClientRegistration, this);
    jack_set_graph_order_callback(client, &JackClient::GraphOrder, this);
    jack_set_port_connect_callback(client, &JackClient::PortConnect, this);
    return client;
}

bool JackClient::OpenClient()
{
    if (closed_)
        return false;
    const std::lock_guard lock(requestsMutex_);
    jack_client_t* client = ConnectToServer();
    if (!client)
        return false;
    sampleRate_.store(jack_get_sample_rate(client));
    client_.store(client);
    if ((audioWanted_.load() && !RegisterAudio()) || (!midiPortName_.isEmpty() && !RegisterMidi())
        || jack_activate(client) != 0) {
        CloseClient();
        return false;
    }
    if (audioWanted_.load())
        ConnectPlayback();
    return true;
}

jack_client_t* JackClient::TakeClient()
{
    // The process callback stops reading the ports before they go.
    left_.store(nullptr);
    right_.store(nullptr);
    midiIn_.store(nullptr);
    midiSourcePort_.store(nullptr);
    midiSource_.clear();
    playbackConnections_.store(0);
    UntagAllSources();
    return client_.exchange(nullptr);
}

void JackClient::CloseClient()
{
    const std::lock_guard lock(requestsMutex_);
    if (jack_client_t* client = TakeClient())
        jack_client_close(client);
}

void JackClient::AbandonClient()
{
    jack_client_t* client = nullptr;
    {
        const std::lock_guard lock(requestsMutex_);
        client = TakeClient();
    }
    if (!client)
        return;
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

bool JackClient::RegisterAudio()
{
    if (left_.load())
        return true;
    jack_port_t* left = jack_port_register(client_, "left", JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);
    jack_port_t* right = jack_port_register(client_, "right", JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);
    if (!left || !right) {
        if (left)
            jack_port_unregister(client_, left);
        if (right)
            jack_port_unregister(client_, right);
        return false;
    }
    right_.store(right);
    left_.store(left); // last: the callback renders once both are there
    return true;
}

bool JackClient::RegisterMidi()
{
    if (midiIn_.load())
        return true;
    jack_port_t* port = jack_port_register(client_, midiPortName_.toUtf8().constData(),
                                           JACK_DEFAULT_MIDI_TYPE, JackPortIsInput, 0);
    midiIn_.store(port);
    return port != nullptr;
}

void JackClient::ConnectPlayback()
{
    // As other JACK applications do: our outputs to the first two physical playback ports
    // (one port only: both channels to it).
    playbackConnections_.store(0);
    const QStringList playback = TakePortNames(
        jack_get_ports(client_, nullptr, JACK_DEFAULT_AUDIO_TYPE, JackPortIsPhysical | JackPortIsInput));
    if (playback.isEmpty())
        return;
    const QString outputs[] = {PortName(QStringLiteral("left")), PortName(QStringLiteral("right"))};
    for (int i = 0; i < 2; ++i) {
        const QString& target = playback[std::min<qsizetype>(i, playback.size() - 1)];
        const int result
            = jack_connect(client_, outputs[i].toUtf8().constData(), target.toUtf8().constData());
        if (result == 0 || result == EEXIST)
            ++playbackConnections_;
    }
}

QString JackClient::PortName(const QString& shortName) const
{
    jack_client_t* open = client_.load();
    const QString client = open ? QString::fromUtf8(jack_get_client_name(open)) : clientName_;
    return client + u':' + shortName;
}

QStringList JackClient::MidiSources() const
{
    if (!client_)
        return {};
    return TakePortNames(jack_get_ports(client_, nullptr, JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput));
}

JackClient::MidiSource JackClient::MidiSourceId(const QString& source) const
{
    jack_client_t* client = client_.load();
    return client ? reinterpret_cast<MidiSource>(jack_port_by_name(client, source.toUtf8().constData())) : 0;
}

int JackClient::ConnectMidiSource(const QString& source)
{
    const std::lock_guard lock(requestsMutex_);
    jack_port_t* port = midiIn_.load();
    if (!client_ || !port)
        return -1;
    const QByteArray name = source.toUtf8();
    jack_port_t* sourcePort = jack_port_by_name(client_, name.constData());
    if (!sourcePort)
        return -1;
    // Tagged before the connection exists: its first events are told apart too. Set as the
    // chosen source before the old connection goes, so that its removal is not taken for this
    // one's.
    TagSource(sourcePort);
    midiSourcePort_.store(sourcePort);
    if (!midiSource_.isEmpty() && midiSource_ != source)
        jack_disconnect(client_, midiSource_.toUtf8().constData(), jack_port_name(port));
    midiSource_.clear();
    const int result = jack_connect(client_, name.constData(), jack_port_name(port));
    if (result == 0 || result == EEXIST) {
        midiSource_ = source;
        return 0;
    }
    midiSourcePort_.store(nullptr);
    if (!jack_port_connected_to(port, name.constData()))
        UntagSource(sourcePort);
    return result != 0 ? result : -1;
}

void JackClient::DisconnectMidiSource(const QString& source)
{
    const std::lock_guard lock(requestsMutex_);
    midiSourcePort_.store(nullptr);
    if (midiSource_ == source)
        midiSource_.clear();
    if (jack_port_t* port = midiIn_.load(); client_ && port)
        jack_disconnect(client_, source.toUtf8().constData(), jack_port_name(port));
}

int JackClient::Process(unsigned frames, void* arg)
{
    auto* self = static_cast<JackClient*>(arg);
    // MIDI first: on an asynchronous server the next cycle begins on time even when this one is
    // late, and a source then writes that cycle's events over the ones this cycle has not read.
    // The synthesiser renders on a thread of its own: the cycle only copies its last period.
    bool wake = false;
    if (jack_port_t* in = self->midiIn_.load(std::memory_order_acquire))
        wake = self->ReadMidi(in, frames);
    self->cycles_.fetch_add(1, std::memory_order_release);
    wake = wake || self->goneWaiting_.load(std::memory_order_acquire);
    if (jack_port_t* left = self->left_.load(std::memory_order_acquire)) {
        jack_port_t* right = self->right_.load(std::memory_order_acquire);
        auto* l = static_cast<float*>(jack_port_get_buffer(left, frames));
        auto* r = static_cast<float*>(jack_port_get_buffer(right, frames));
        // The render thread passes the wake on: one wake a cycle, not two.
        if (self->renderAhead_->Cycle(l, r, int(frames), wake))
            wake = false;
    }
    if (wake)
        self->Wake();
    return 0;
}

// The real-time thread: every event of our input, in the server's order, whole, tagged with the
// source port it came from. With one connection the server hands us the source's own buffer:
// every event is that source's. With more the input's buffer is what the server mixed of them,
// and each event is matched against the sources' own buffers. The tag never decides whether an
// event is taken: one that matches none (a source whose buffer already holds another cycle on a
// late cycle of an asynchronous server) is received from an unknown source, whose notes are let
// go by note number.
bool JackClient::ReadMidi(jack_port_t* in, unsigned frames)
{
    void* buffer = jack_port_get_buffer(in, frames);
    const uint32_t count = jack_midi_get_event_count(buffer);
    if (count == 0)
        return false;
    if (ReadAlready(buffer, count, frames)) {
        skippedRepeats_.fetch_add(1, std::memory_order_relaxed);
        return false;
    }
    struct SourceBuffer {
        jack_port_t* port;
        void* buffer;
        uint32_t count;
        uint32_t next;
    };
    std::array<SourceBuffer, kMaxTaggedSources> sources;
    size_t sourceCount = 0;
    MidiSource whole = 0;
    for (std::atomic<jack_port_t*>& slot : taggedSources_) {
        jack_port_t* port = slot.load(std::memory_order_acquire);
        void* own = port ? jack_port_get_buffer(port, frames) : nullptr;
        if (own && own == buffer) {
            whole = reinterpret_cast<MidiSource>(port);
            break;
        }
        const uint32_t events = own ? jack_midi_get_event_count(own) : 0;
        if (events > 0)
            sources[sourceCount++] = {port, own, events, 0};
    }
    bool queued = false;
    for (uint32_t i = 0; i < count; ++i) {
        jack_midi_event_t event;
        if (jack_midi_event_get(&event, buffer, i) != 0 || event.size == 0)
            continue;
        MidiSource from = whole;
        for (size_t s = 0; s < sourceCount && from == 0; ++s) {
            SourceBuffer& source = sources[s];
            while (source.next < source.count) {
                jack_midi_event_t own;
                if (jack_midi_event_get(&own, source.buffer, source.next) != 0 || own.time < event.time) {
                    ++source.next; // not mixed in: the source is not connected in this cycle
                    continue;
                }
                if (own.time == event.time && own.size == event.size
                    && std::memcmp(own.buffer, event.buffer, event.size) == 0) {
                    from = reinterpret_cast<MidiSource>(source.port);
                    ++source.next;
                }
                break;
            }
        }
        // Every event whole and on its own: what one event holds never changes how the
        // next is read.
        const uint32_t size = uint32_t(event.size);
        if (jack_ringbuffer_write_space(Ring(midiRing_)) < sizeof(size) + sizeof(from) + size) {
            droppedMidi_.fetch_add(1, std::memory_order_relaxed);
            continue;
        }
        jack_ringbuffer_write(Ring(midiRing_), reinterpret_cast<const char*>(&size), sizeof(size));
        jack_ringbuffer_write(Ring(midiRing_), reinterpret_cast<const char*>(&from), sizeof(from));
        jack_ringbuffer_write(Ring(midiRing_), reinterpret_cast<const char*>(event.buffer), size);
        queued = true;
    }
    return queued;
}

bool JackClient::ReadAlready(void* buffer, uint32_t count, unsigned frames)
{
    jack_client_t* client = client_.load(std::memory_order_acquire);
    if (!client)
        return false;
    // FNV-1a over every event's time, size and bytes.
    uint64_t hash = 0xcbf29ce484222325ull;
    const auto mix = [&hash](uint64_t value) { hash = (hash ^ value) * 0x100000001b3ull; };
    for (uint32_t i = 0; i < count; ++i) {
        jack_midi_event_t event;
        if (jack_midi_event_get(&event, buffer, i) != 0)
            continue;
        mix(event.time);
        mix(event.size);
        for (size_t b = 0; b < event.size; ++b)
            mix(event.buffer[b]);
    }
    const ReadCycle now{jack_last_frame_time(client), count, hash, true};
    // A player cannot strike the same notes at the same offsets in two cycles running without
    // releasing them in between.
    const bool again = lastRead_.valid && now.frameTime - lastRead_.frameTime <= frames
        && lastRead_.count == now.count && lastRead_.hash == now.hash;
    lastRead_ = now;
    return again;
}

void JackClient::Shutdown(int, const char*, void* arg)
{
    auto* self = static_cast<JackClient*>(arg);
    self->shutDown_.store(true);
    self->Wake();
}

void JackClient::PortRegistration(unsigned, int, void* arg)
{
    auto* self = static_cast<JackClient*>(arg);
    self->portsChanged_.store(true);
    self->Wake();
}

void JackClient::ClientRegistration(const char*, int, void* arg)
{
    PortRegistration(0, 0, arg);
}

int JackClient::GraphOrder(void* arg)
{
    PortRegistration(0, 0, arg);
    return 0;
}

void JackClient::PortConnect(unsigned a, unsigned b, int connected, void* arg)
{
    // JACK's notification thread, not the real-time one: looking ports up is allowed here.
    auto* self = static_cast<JackClient*>(arg);
    jack_client_t* client = self->client_.load();
    jack_port_t* input = self->midiIn_.load();
    if (!client || !input)
        return;
    jack_port_t* first = jack_port_by_id(client, a);
    jack_port_t* second = jack_port_by_id(client, b);
    jack_port_t* other = first == input ? second : second == input ? first : nullptr;
    if (!other)
        return;
    // Notices come in the order the server made the changes, before its graph has taken them
    // (it may wait seconds on a killed client meanwhile): each is taken as it says.
    if (connected) {
        self->TagSource(other);
        return;
    }
    // Its last events may still come untagged: the release takes those of no known source too.
    self->UntagSource(other);
    jack_port_t* expected = other;
    const bool chosen = self->midiSourcePort_.compare_exchange_strong(expected, nullptr);
    {
        const std::lock_guard lock(self->goneMutex_);
        self->gone_.push_back({reinterpret_cast<MidiSource>(other), self->cycles_.load(),
                               std::chrono::steady_clock::now(), chosen});
        self->goneWaiting_.store(true);
    }
    self->Wake();
}

void JackClient::TagSource(jack_port_t* port)
{
    const std::lock_guard lock(taggedSourcesMutex_);
    std::atomic<jack_port_t*>* free = nullptr;
    for (std::atomic<jack_port_t*>& slot : taggedSources_) {
        if (slot.load() == port)
            return;
        if (!free && !slot.load())
            free = &slot;
    }
    if (free)
        free->store(port, std::memory_order_release);
}

void JackClient::UntagSource(jack_port_t* port)
{
    const std::lock_guard lock(taggedSourcesMutex_);
    for (std::atomic<jack_port_t*>& slot : taggedSources_) {
        jack_port_t* tagged = port;
        slot.compare_exchange_strong(tagged, nullptr);
    }
}

void JackClient::UntagAllSources()
{
    const std::lock_guard lock(taggedSourcesMutex_);
    for (std::atomic<jack_port_t*>& slot : taggedSources_)
        slot.store(nullptr);
    const std::lock_guard goneLock(goneMutex_);
    gone_.clear();
    goneWaiting_.store(false);
}

void JackClient::Wake()
{
    // An eventfd write neither blocks nor allocates: safe from the real-time thread.
    const uint64_t one = 1;
    if (wakeFd_ >= 0) {
        [[maybe_unused]] const ssize_t written = ::write(wakeFd_, &one, sizeof(one));
    }
}

void JackClient::OnWake()
{
    uint64_t count = 0;
    [[maybe_unused]] const ssize_t read = ::read(wakeFd_, &count, sizeof(count));
    // Events received before the server stopped are handled before its loss is.
    const bool more = DrainMidi();
    if (more) {
        Wake(); // the rest after the event loop has had its turn
        if (shutDown_.load())
            return;
    } else if (shutDown_.exchange(false)) {
        portsChanged_.store(false);
        AbandonClient();
        emit serverGone();
        WatchForServer(Watch::AfterLoss);
        return;
    }
    // A source's notes are let go only once all it sent has been handled.
    if (!more) {
        for (const Gone& gone : TakeGoneConnections()) {
            emit midiConnectionGone(gone.source);
            if (gone.chosen)
                emit midiSourceLost();
        }
    }
    if (portsChanged_.exchange(false))
        emit portsChanged();
}

std::vector<JackClient::Gone> JackClient::TakeGoneConnections()
{
    const uint64_t cycles = cycles_.load(std::memory_order_acquire);
    const auto now = std::chrono::steady_clock::now();
    std::vector<Gone> due;
    const std::lock_guard lock(goneMutex_);
    std::erase_if(gone_, [&](const Gone& gone) {
        // The cycle under way at the notice has ended, and one begun after it.
        if (cycles < gone.noticedAtCycle + 2 && now - gone.noticedAt < std::chrono::milliseconds(kGoneWaitMs))
            return false;
        due.push_back(gone);
        return true;
    });
    goneWaiting_.store(!gone_.empty());
    // A server running no cycle wakes nobody: look again once the wait is over.
    if (!gone_.empty())
        QTimer::singleShot(kGoneWaitMs, this, &JackClient::OnWake);
    return due;
}

bool JackClient::DrainMidi()
{
    std::vector<unsigned char> bytes;
    uint32_t size = 0;
    MidiSource from = 0;
    DrainBudget budget;
    // An event is taken only once the real-time thread has written all of it: its length
    // may be readable before the rest is.
    while (jack_ringbuffer_read_space(Ring(midiRing_)) >= sizeof(size)) {
        jack_ringbuffer_peek(Ring(midiRing_), reinterpret_cast<char*>(&size), sizeof(size));
        if (jack_ringbuffer_read_space(Ring(midiRing_)) < sizeof(size) + sizeof(from) + size)
            break; // the writer wakes us again when it is done
        jack_ringbuffer_read_advance(Ring(midiRing_), sizeof(size));
        jack_ringbuffer_read(Ring(midiRing_), reinterpret_cast<char*>(&from), sizeof(from));
        bytes.resize(size);
        jack_ringbuffer_read(Ring(midiRing_), reinterpret_cast<char*>(bytes.data()), size);
        if (midiHandler_)
            midiHandler_(from, bytes);
        if (budget.Spend())
            return jack_ringbuffer_read_space(Ring(midiRing_)) > 0;
    }
    return false;
}

void JackClient::WatchForServer(Watch watch)
{
    if (closed_)
        return;
    // A server announces itself by a socket (jackd's in /dev/shm, PipeWire's in the runtime
    // folder): look when those folders change instead of asking on a timer. After a loss either
    // socket is a server back. Before any server was found, PipeWire's counts only once it
    // appears: a desktop runs PipeWire whether or not libjack is PipeWire's, and libjack did not
    // take a client then.
    serverWatch_ = std::make_unique<QFileSystemWatcher>(hv::JackServerFolders());
    pipeWireSeen_ = hv::PipeWireAnnounced();
    connect(serverWatch_.get(), &QFileSystemWatcher::directoryChanged, this, [this, watch] {
        const bool pipeWire = hv::PipeWireAnnounced();
        const bool pipeWireAppeared = pipeWire && !std::exchange(pipeWireSeen_, pipeWire);
        const bool announced = watch == Watch::AfterLoss ? hv::JackServerAnnounced()
                                                         : hv::JackdAnnounced() || pipeWireAppeared;
        if (!client_ && announced)
            StartRetries();
    });
    // A server may already be back before the watch began; at launch, a jackd that did not take
    // the client may take it in a moment.
    if (watch == Watch::AfterLoss ? hv::JackServerAnnounced() : hv::JackdAnnounced())
        StartRetries();
}

void JackClient::StartRetries()
{
    if (retry_->isActive())
        return;
    retriesLeft_ = kReopenTries;
    retry_->start();
}

void JackClient::TryReopen()
{
    if (client_ || closed_) {
        retry_->stop();
        return;
    }
    // The last try still waits for the server's answer (or for libjack, which opens one client
    // at a time): its end is waited for, on no thread of ours.
    if (opener_.joinable())
        return;
    if (retriesLeft_-- <= 0) {
        retry_->stop();
        return;
    }
    reopening_ = true;
    StartOpener();
}
