// MIDI input through RtMidi's ALSA sequencer back end (JACK MIDI is read by the application's
// own JACK client). RtMidi reads on its own thread, where the echo sounds each message; each is
// copied and handed to the owner's thread.
#pragma once

#include "sound/MidiBackend.h"

#include <atomic>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

class AlsaAnnounceWatch;
class RtMidiIn;

class RtMidiBackend : public MidiBackend {
    Q_OBJECT
public:
    // Codes of RtMidi's errors: kRtMidiErrorBase - the error type (all at or below -1000).
    static constexpr int kRtMidiErrorBase = -1000;

    explicit RtMidiBackend(QObject* parent = nullptr);
    ~RtMidiBackend() override;

    int Open(const QString& clientName, const QString& portName) override;
    QStringList SourceNames() override;
    int ConnectSource(int index, const QString& name) override;
    int DisconnectSource(int index, const QString& name) override;
    int LastError() const override { return lastError_.load(); }
    QString ConnectedSource() const override { return connected_; }
    void Close() override;
    bool NotifiesSourceChanges() const override { return announcements_ != nullptr; }

    // Called by RtMidi (error callback, input thread); public only for those C callbacks.
    void OnError(int type);
    void OnMessage(const std::vector<unsigned char>& bytes);

private:
    void ClearError() { lastError_.store(0); }
    void DrainReceived();

    std::unique_ptr<RtMidiIn> in_;
    std::unique_ptr<AlsaAnnounceWatch> announcements_;
    QString portName_;
    QString connected_;
    std::atomic<int> lastError_{0};
    // Messages copied on RtMidi's thread, handled on the owner's in bounded passes.
    std::mutex receivedLock_;
    std::deque<std::vector<unsigned char>> received_;
    bool drainQueued_ = false;
};
