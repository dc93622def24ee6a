// The client's ports and their connections: the audio outputs made and connected to the
// physical playback ports, "HV In" made, and the MIDI source chosen for it connected and
// followed. Every call that asks the server something is made with the client's requests lock
// held (JackClient's); the ports go to the cycle (JackCycle), the connected sources to the tags
// (JackSources).
#pragma once

#include "sound/JackMidiQueue.h"

#include <QString>
#include <QStringList>

#include <atomic>

class JackCycle;
class JackSources;
struct _jack_client;
struct _jack_port;

class JackPorts {
public:
    using MidiSource = JackMidiQueue::MidiSource;

    JackPorts(const QString& clientName, const std::atomic<_jack_client*>& client, JackCycle& cycle,
              JackSources& sources);

    bool RegisterAudio();
    bool RegisterMidi(const QString& portName);
    void ConnectPlayback();
    // "HV In" and its connections let go.
    void CloseMidiInput();
    // The client goes: what was connected is forgotten.
    void Forget();
    // Number of physical playback ports our outputs are connected to now.
    int PlaybackConnections() const { return playbackConnections_.load(); }

    // The full name of a port of ours ("Harmovia:HV In").
    QString PortName(const QString& shortName) const;
    // MIDI output ports of the graph ("client:port"), in the server's order.
    QStringList MidiSources() const;
    // The tag of the events of the port named source, 0 when there is none.
    MidiSource MidiSourceId(const QString& source) const;
    // Connects our input to source (the source connected this way before is disconnected
    // first; connections made from outside stay): 0, or the server's error.
    int ConnectMidiSource(const QString& source);
    void DisconnectMidiSource(const QString& source);
    // JACK's notification thread: port's connection to our input went; true when it was the
    // chosen source's (which is then forgotten).
    bool TakeChosenSource(_jack_port* port);

private:
    QString clientName_;
    const std::atomic<_jack_client*>& client_;
    JackCycle& cycle_;
    JackSources& sources_;
    // The source port our input is connected to, watched from JACK's notification thread.
    std::atomic<_jack_port*> midiSourcePort_{nullptr};
    QString midiSource_;
    std::atomic<int> playbackConnections_{0};
};
