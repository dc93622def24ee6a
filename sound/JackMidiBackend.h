// MIDI input read by the application's own JACK client: the port "HV In" sits on the same
// client as the synthesiser's outputs, and every JACK event reaches the splitter whole, so that
// no malformed event can hold up the ones after it.
#pragma once

#include "sound/MidiBackend.h"

class JackClient;

class JackMidiBackend : public MidiBackend {
    Q_OBJECT
public:
    explicit JackMidiBackend(JackClient& jack, QObject* parent = nullptr);
    ~JackMidiBackend() override;

    // The client keeps its own name; portName names the input port.
    int Open(const QString& clientName, const QString& portName) override;
    QStringList SourceNames() override;
    int ConnectSource(int index, const QString& name) override;
    int DisconnectSource(int index, const QString& name) override;
    int LastError() const override { return lastError_; }
    QString ConnectedSource() const override { return connected_; }
    SourceId SourceIdOf(const QString& name) const override;
    void Close() override;
    bool NotifiesSourceChanges() const override { return true; }
    void SettleEcho() override;

private:
    JackClient& jack_;
    bool open_ = false;
    int lastError_ = 0;
    QString connected_;
};
