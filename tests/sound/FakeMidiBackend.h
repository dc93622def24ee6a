// A MIDI service under the test's control: its sources, the result of each step, and the
// connect and disconnect calls it received.
#pragma once

#include "sound/MidiBackend.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

struct FakeMidiWorld {
    QStringList sources;
    int openResult = 0;
    int connectResult = 0;
    int listResult = 0;
    QStringList calls; // "open", "connect 2 name", "disconnect 0 name", "close"
    int backendsMade = 0;
    class FakeMidiBackend* last = nullptr;
};

class FakeMidiBackend : public MidiBackend {
public:
    explicit FakeMidiBackend(FakeMidiWorld& world) : world_(world)
    {
        ++world_.backendsMade;
        world_.last = this;
    }
    ~FakeMidiBackend() override
    {
        if (world_.last == this)
            world_.last = nullptr;
    }

    int Open(const QString& client, const QString& port) override
    {
        world_.calls << QStringLiteral("open %1 %2").arg(client, port);
        return world_.openResult;
    }
    QStringList SourceNames() override
    {
        error_ = world_.listResult;
        return world_.sources;
    }
    int ConnectSource(int index, const QString& name) override
    {
        world_.calls << QStringLiteral("connect %1 %2").arg(index).arg(name);
        error_ = world_.connectResult;
        if (error_ == 0)
            connected_ = name;
        return error_;
    }
    int DisconnectSource(int index, const QString& name) override
    {
        error_ = 0;
        if (connected_ != name)
            return 0; // nothing to disconnect: no call reaches the service
        world_.calls << QStringLiteral("disconnect %1 %2").arg(index).arg(name);
        connected_.clear();
        return 0;
    }
    int LastError() const override { return error_; }
    QString ConnectedSource() const override { return connected_; }
    void Close() override
    {
        world_.calls << QStringLiteral("close");
        connected_.clear();
    }

    // Received and handed on at once: the caller's thread is the receiving one and the owner's.
    void Receive(const std::vector<unsigned char>& bytes, SourceId source = 0)
    {
        EchoNow(bytes, source);
        Deliver(bytes, source);
    }
    // A connection of source to the port went away (another than the chosen one's too).
    void LoseConnection(SourceId source) { emit connectionGone(source); }
    // The service's own change events, as a notifying service sends them.
    void AnnounceSources(const QStringList& sources)
    {
        world_.sources = sources;
        if (!sources.contains(connected_))
            connected_.clear();
        emit sourcesChanged();
    }
    // A patchbay removes the connection; the source stays listed.
    void DisconnectFromOutside()
    {
        connected_.clear();
        emit sourceLost();
    }
    void StopService()
    {
        world_.sources.clear();
        connected_.clear();
        emit serviceGone();
    }

private:
    FakeMidiWorld& world_;
    int error_ = 0;
    QString connected_;
};
