#include "sound/JackClient.h"

#include "sound/DrainBudget.h"
#include "sound/JackServer.h"

#include <QFileSystemWatcher>
#include <QLoggingCategory>
#include <QSocketNotifier>
#include <QTimer>

#include <cstdint>
#include <cstring>
#include <jack/jack.h>
#include <jack/midiport.h>
#include <jack/ringbuffer.h>
#include <sys/eventfd.h>
#include <unistd.h>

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

JackClient::JackClient(const QString& clientName, QObject* parent) : QObject(parent), clientName_(clientName)
{
    jack_set_error_function(JackMessage);
    jack_set_info_function(JackMessage);
    midiRing_ = jack_ringbuffer_create(kMidiRingBytes);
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
    {
        const std::lock_guard lock(openerMutex_);
        openerRunning_ = true;
    }
    opener_ = std::thread([this] {
        jack_client_t* client = ConnectToServer();
        if (client && jack_activate(client) != 0) {
            jack_client_close(client);
            client = nullptr;
        }
        if (client) {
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

// On the owner's thread once the background open has ended: the ports asked for meanwhile.
void JackClient::FinishBackgroundOpen()
{
    if (!opener_.joinable())
        return;
    opener_.join();
    if (!IsOpen()) {
        // A jackd that did not take the client (it was going, or not ready yet): as after a
        // server loss, a server that runs later is found and the ports asked for are made then.
        // With no server at all nothing is watched: the output goes elsewhere.
        if (hv::JackdAnnounced())
            WatchForServer();
        return;
    }
    {
        const std::lock_guard lock(requestsMutex_);
        if (!midiPortName_.isEmpty())
            RegisterMidi();
        if (audioWanted_.load() && !left_.load() && RegisterAudio())
            ConnectPlayback();
    }
    emit opened();
}

bool JackClient::StartAudio(RenderFunction render, void* user)
{
    render_ = render;
    renderUser_ = user;
    audioWanted_.store(true);
    const std::lock_guard lock(requestsMutex_);
    // The owner's thread may have closed the client since the caller saw it open (server gone).
    if (!client_ || !RegisterAudio())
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
        return false;
    const std::lock_guard lock(requestsMutex_);
    return RegisterMidi();
}

void JackClient::CloseMidiInput()
{
    midiHandler_ = nullptr;
    midiPortName_.clear();
    const std::lock_guard lock(requestsMutex_);
    midiSourcePort_.store(nullptr);
    if (_jack_port* port = midiIn_.exchange(nullptr); port && client_)
        jack_port_unregister(client_, port);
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

void JackClient::CloseClient()
{
    const std::lock_guard lock(requestsMutex_);
    // The process callback stops reading the ports before they go.
    left_.store(nullptr);
    right_.store(nullptr);
    midiIn_.store(nullptr);
    midiSourcePort_.store(nullptr);
    playbackConnections_.store(0);
    if (jack_client_t* client = client_.exchange(nullptr))
        jack_client_close(client);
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

bool JackClient::ConnectMidiSource(const QString& source)
{
    const std::lock_guard lock(requestsMutex_);
    jack_port_t* port = midiIn_.load();
    if (!client_ || !port)
        return false;
    // Set before the old connection goes, so that its removal is not taken for this one's.
    midiSourcePort_.store(jack_port_by_name(client_, source.toUtf8().constData()));
    jack_port_disconnect(client_, port);
    const int result = jack_connect(client_, source.toUtf8().constData(), jack_port_name(port));
    if (result == 0 || result == EEXIST)
        return true;
    midiSourcePort_.store(nullptr);
    return false;
}

void JackClient::DisconnectMidiSource(const QString& source)
{
    const std::lock_guard lock(requestsMutex_);
    midiSourcePort_.store(nullptr);
    if (jack_port_t* port = midiIn_.load(); client_ && port)
        jack_disconnect(client_, source.toUtf8().constData(), jack_port_name(port));
}

int JackClient::Process(unsigned frames, void* arg)
{
    auto* self = static_cast<JackClient*>(arg);
    if (jack_port_t* left = self->left_.load(std::memory_order_acquire)) {
        jack_port_t* right = self->right_.load(std::memory_order_acquire);
        auto* l = static_cast<float*>(jack_port_get_buffer(left, frames));
        auto* r = static_cast<float*>(jack_port_get_buffer(right, frames));
        if (self->render_)
            self->render_(self->renderUser_, l, r, int(frames));
        else {
            std::memset(l, 0, frames * sizeof(float));
            std::memset(r, 0, frames * sizeof(float));
        }
    }
    if (jack_port_t* in = self->midiIn_.load(std::memory_order_acquire)) {
        void* buffer = jack_port_get_buffer(in, frames);
        const uint32_t count = jack_midi_get_event_count(buffer);
        bool queued = false;
        for (uint32_t i = 0; i < count; ++i) {
            jack_midi_event_t event;
            if (jack_midi_event_get(&event, buffer, i) != 0 || event.size == 0)
                continue;
            // Every event whole and on its own: what one event holds never changes how the
            // next is read.
            const uint32_t size = uint32_t(event.size);
            if (jack_ringbuffer_write_space(Ring(self->midiRing_)) < sizeof(size) + size)
                continue;
            jack_ringbuffer_write(Ring(self->midiRing_), reinterpret_cast<const char*>(&size), sizeof(size));
            jack_ringbuffer_write(Ring(self->midiRing_), reinterpret_cast<const char*>(event.buffer), size);
            queued = true;
        }
        if (queued)
            self->Wake();
    }
    return 0;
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
    if (connected || !self->client_)
        return;
    jack_port_t* input = self->midiIn_.load();
    jack_port_t* source = self->midiSourcePort_.load();
    if (!input || !source)
        return;
    jack_port_t* first = jack_port_by_id(self->client_, a);
    jack_port_t* second = jack_port_by_id(self->client_, b);
    const bool ours = (first == source && second == input) || (first == input && second == source);
    if (ours && self->midiSourcePort_.compare_exchange_strong(source, nullptr)) {
        self->midiSourceLost_.store(true);
        self->Wake();
    }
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
    if (DrainMidi()) {
        Wake(); // the rest after the event loop has had its turn
        if (shutDown_.load())
            return;
    } else if (shutDown_.exchange(false)) {
        portsChanged_.store(false);
        midiSourceLost_.store(false);
        CloseClient();
        emit serverGone();
        WatchForServer();
        return;
    }
    if (midiSourceLost_.exchange(false))
        emit midiSourceLost();
    if (portsChanged_.exchange(false))
        emit portsChanged();
}

bool JackClient::DrainMidi()
{
    std::vector<unsigned char> bytes;
    uint32_t size = 0;
    DrainBudget budget;
    // An event is taken only once the real-time thread has written all of it: its length
    // may be readable before its bytes are.
    while (jack_ringbuffer_read_space(Ring(midiRing_)) >= sizeof(size)) {
        jack_ringbuffer_peek(Ring(midiRing_), reinterpret_cast<char*>(&size), sizeof(size));
        if (jack_ringbuffer_read_space(Ring(midiRing_)) < sizeof(size) + size)
            break; // the writer wakes us again when it is done
        jack_ringbuffer_read_advance(Ring(midiRing_), sizeof(size));
        bytes.resize(size);
        jack_ringbuffer_read(Ring(midiRing_), reinterpret_cast<char*>(bytes.data()), size);
        if (midiHandler_)
            midiHandler_(bytes);
        if (budget.Spend())
            return jack_ringbuffer_read_space(Ring(midiRing_)) > 0;
    }
    return false;
}

void JackClient::WatchForServer()
{
    if (closed_)
        return;
    // A server announces itself by a socket (jackd's in /dev/shm, PipeWire's in the runtime
    // folder): look when those folders change instead of asking on a timer.
    serverWatch_ = std::make_unique<QFileSystemWatcher>(hv::JackServerFolders());
    connect(serverWatch_.get(), &QFileSystemWatcher::directoryChanged, this, [this] {
        if (!client_ && hv::JackServerAnnounced() && !retry_->isActive()) {
            retriesLeft_ = kReopenTries;
            retry_->start();
        }
    });
    // A server may already be back before the watch began.
    if (hv::JackServerAnnounced()) {
        retriesLeft_ = kReopenTries;
        retry_->start();
    }
}

void JackClient::TryReopen()
{
    if (client_ || closed_) {
        retry_->stop();
        return;
    }
    if (!OpenClient()) {
        if (--retriesLeft_ <= 0)
            retry_->stop();
        return;
    }
    retry_->stop();
    serverWatch_.reset();
    emit serverBack();
}
