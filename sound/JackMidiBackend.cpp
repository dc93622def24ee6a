#include "sound/JackMidiBackend.h"

#include "sound/JackClient.h"

namespace {

bool TakeEcho(void* echo, const JackMidiQueue::EchoEvent* events, size_t count, bool wait)
{
    return static_cast<MidiEcho*>(echo)->Take(events, count, wait);
}

} // namespace

JackMidiBackend::JackMidiBackend(JackClient& jack, QObject* parent) : MidiBackend(parent), jack_(jack) { }

JackMidiBackend::~JackMidiBackend()
{
    Close();
}

int JackMidiBackend::Open(const QString&, const QString& portName)
{
    Close();
    // A client still opening in the background, or watching for a server to run, makes the port
    // once it is open (then the sources are listed afresh): the caller never waits on the server.
    if (!jack_.IsOpening() && !jack_.Open() && !jack_.IsWatchingForServer())
        return kClientInitFailed;
    if (!jack_.OpenMidiInput(portName,
                             [this](JackClient::MidiSource source, const std::vector<unsigned char>& bytes) {
                                 Deliver(bytes, source);
                             }))
        return kPortOpenFailed;
    open_ = true;
    lastError_ = 0;
    if (TheEcho())
        jack_.SetMidiEcho(&TakeEcho, TheEcho());
    connect(&jack_, &JackClient::portsChanged, this, &MidiBackend::sourcesChanged);
    connect(&jack_, &JackClient::midiSourceLost, this, [this] {
        connected_.clear();
        emit sourceLost();
    });
    connect(&jack_, &JackClient::midiConnectionGone, this, &MidiBackend::connectionGone);
    connect(&jack_, &JackClient::serverGone, this, [this] {
        connected_.clear();
        emit serviceGone();
    });
    connect(&jack_, &JackClient::serverBack, this, &MidiBackend::serviceBack);
    connect(&jack_, &JackClient::opened, this, &MidiBackend::serviceBack);
    return 0;
}

QStringList JackMidiBackend::SourceNames()
{
    lastError_ = 0;
    return open_ ? jack_.MidiSources() : QStringList{};
}

int JackMidiBackend::ConnectSource(int index, const QString& name)
{
    // Told apart by name as well as index: a list that changed under us never connects
    // another device than the one chosen.
    const QStringList names = SourceNames();
    if (!names.contains(name))
        return lastError_ = kPortOpenFailed;
    Q_UNUSED(index);
    if (jack_.ConnectMidiSource(name) != 0) {
        if (jack_.MidiSourceId(name) == 0)
            return lastError_ = kPortOpenFailed;
        // The server refuses connections to a client that is not active yet; it is tried
        // again when the server tells of a change, for as long as the port is there. The
        // source connected before was let go first.
        connected_.clear();
        return lastError_ = kSourceNotReady;
    }
    connected_ = name;
    return lastError_ = 0;
}

MidiBackend::SourceId JackMidiBackend::SourceIdOf(const QString& name) const
{
    return jack_.MidiSourceId(name);
}

int JackMidiBackend::DisconnectSource(int, const QString& name)
{
    lastError_ = 0;
    if (connected_.isEmpty() || connected_ != name)
        return 0;
    jack_.DisconnectMidiSource(name);
    connected_.clear();
    return 0;
}

void JackMidiBackend::SettleEcho()
{
    if (open_)
        jack_.SettleMidiEcho();
}

void JackMidiBackend::Close()
{
    if (!open_)
        return;
    open_ = false;
    disconnect(&jack_, nullptr, this, nullptr);
    jack_.SetMidiEcho(nullptr, nullptr);
    jack_.CloseMidiInput();
    connected_.clear();
}
