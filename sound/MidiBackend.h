// What MIDI input needs of the system's MIDI service: one client with one input port, the
// list of sources, connecting the port to one source at a time, and the received bytes.
// RtMidiBackend (ALSA) and JackMidiBackend are the real ones; tests may put their own in its place.
#pragma once

#include "sound/MidiEcho.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class MidiBackend : public QObject {
    Q_OBJECT
public:
    // Result codes of Open, one per step that can fail.
    static constexpr int kClientObjectFailed = -3;
    static constexpr int kClientInitFailed = -20;
    static constexpr int kPortObjectFailed = -21;
    static constexpr int kPortOpenFailed = -22;
    // ConnectSource: the source is there but takes no connection yet (its client is not
    // active); the service's next change notice is the time to try again.
    static constexpr int kSourceNotReady = -23;

    // Which source a packet came from, as far as the service tells: 0 when it does not.
    using SourceId = quintptr;
    using PacketHandler = std::function<void(SourceId source, const std::vector<unsigned char>&)>;

    using QObject::QObject;
    ~MidiBackend() override = default;

    // Creates the client and its input port (not yet connected): 0 or one of the codes above.
    virtual int Open(const QString& clientName, const QString& portName) = 0;
    // Names of the sources, in the system's order. Sets LastError.
    virtual QStringList SourceNames() = 0;
    // Connects the port to the source at index, which must still carry name. 0 on success,
    // else the port's error code (also kept in LastError).
    virtual int ConnectSource(int index, const QString& name) = 0;
    // Disconnects the source the port is connected to, when it is that one; disconnecting a
    // source that is not connected succeeds and does nothing.
    virtual int DisconnectSource(int index, const QString& name) = 0;
    // Status of the port's last operation, 0 for success.
    virtual int LastError() const = 0;
    // Name of the source connected now, empty when none.
    virtual QString ConnectedSource() const = 0;
    // The id the packets of the source named name come with.
    virtual SourceId SourceIdOf(const QString& name) const
    {
        Q_UNUSED(name);
        return 0;
    }
    // Disposes port and client.
    virtual void Close() = 0;

    // True when the service reports changes of its source list through sourcesChanged, so
    // that nobody needs to ask it on a timer.
    virtual bool NotifiesSourceChanges() const { return false; }

    // Called on the thread that owns this object, once per received packet.
    void SetPacketHandler(PacketHandler handler) { handler_ = std::move(handler); }
    // The echo, which sounds the notes received where they are received, before the owner's thread
    // has them. Set before Open; null for none.
    void SetEcho(MidiEcho* echo) { echo_ = echo; }
    // The owner's thread, before it ends held notes itself: the echo has taken every note
    // received until now.
    virtual void SettleEcho() { }

signals:
    // The list of sources may have changed.
    void sourcesChanged();
    // The connected source left the port from outside (it quit, or a patchbay disconnected
    // it): the port receives from no source now.
    void sourceLost();
    // Some connection to the port went away (the chosen source's or one made from outside):
    // no more packets come from source.
    void connectionGone(SourceId source);
    // The MIDI service went away: the port and its connection are gone.
    void serviceGone();
    // The service runs again and the port is back, connected to no source.
    void serviceBack();

protected:
    MidiEcho* TheEcho() const { return echo_; }
    // The receiving thread, as a packet arrives: the echo sounds it.
    void EchoNow(const std::vector<unsigned char>& bytes, SourceId source = 0)
    {
        if (echo_)
            echo_->Receive(source, bytes);
    }
    // The owner's thread.
    void Deliver(const std::vector<unsigned char>& bytes, SourceId source = 0)
    {
        if (handler_)
            handler_(source, bytes);
    }

private:
    PacketHandler handler_;
    MidiEcho* echo_ = nullptr;
};
