#include "sound/JackPorts.h"

#include "sound/JackCycle.h"
#include "sound/JackSources.h"

#include <algorithm>
#include <cerrno>
#include <jack/jack.h>

namespace {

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

JackPorts::JackPorts(const QString& clientName, const std::atomic<jack_client_t*>& client, JackCycle& cycle,
                     JackSources& sources)
    : clientName_(clientName), client_(client), cycle_(cycle), sources_(sources)
{
}

bool JackPorts::RegisterAudio()
{
    if (cycle_.Left())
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
    cycle_.SetOutputs(left, right);
    return true;
}

bool JackPorts::RegisterMidi(const QString& portName)
{
    if (cycle_.MidiIn())
        return true;
    jack_port_t* port = jack_port_register(client_, portName.toUtf8().constData(), JACK_DEFAULT_MIDI_TYPE,
                                           JackPortIsInput, 0);
    cycle_.SetMidiIn(port);
    return port != nullptr;
}

void JackPorts::ConnectPlayback()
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

QString JackPorts::PortName(const QString& shortName) const
{
    jack_client_t* open = client_.load();
    const QString client = open ? QString::fromUtf8(jack_get_client_name(open)) : clientName_;
    return client + u':' + shortName;
}

QStringList JackPorts::MidiSources() const
{
    if (!client_)
        return {};
    return TakePortNames(jack_get_ports(client_, nullptr, JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput));
}

JackPorts::MidiSource JackPorts::MidiSourceId(const QString& source) const
{
    jack_client_t* client = client_.load();
    return client ? reinterpret_cast<MidiSource>(jack_port_by_name(client, source.toUtf8().constData())) : 0;
}

int JackPorts::ConnectMidiSource(const QString& source)
{
    jack_port_t* port = cycle_.MidiIn();
    if (!client_ || !port)
        return -1;
    const QByteArray name = source.toUtf8();
    jack_port_t* sourcePort = jack_port_by_name(client_, name.constData());
    if (!sourcePort)
        return -1;
    // Tagged before the connection exists: its first events are told apart too. Set as the
    // chosen source before the old connection goes, so that its removal is not taken for this
    // one's.
    sources_.Tag(sourcePort);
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
        sources_.Untag(sourcePort);
    return result != 0 ? result : -1;
}

void JackPorts::DisconnectMidiSource(const QString& source)
{
    midiSourcePort_.store(nullptr);
    if (midiSource_ == source)
        midiSource_.clear();
    if (jack_port_t* port = cycle_.MidiIn(); client_ && port)
        jack_disconnect(client_, source.toUtf8().constData(), jack_port_name(port));
}

void JackPorts::CloseMidiInput()
{
    midiSourcePort_.store(nullptr);
    midiSource_.clear();
    if (_jack_port* port = cycle_.TakeMidiIn(); port && client_)
        jack_port_unregister(client_, port);
    sources_.UntagAll();
}

void JackPorts::Forget()
{
    midiSourcePort_.store(nullptr);
    midiSource_.clear();
    playbackConnections_.store(0);
}

bool JackPorts::TakeChosenSource(jack_port_t* port)
{
    jack_port_t* expected = port;
    return midiSourcePort_.compare_exchange_strong(expected, nullptr);
}
