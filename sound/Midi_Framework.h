// MIDI input: one client "Harmovia" with one input port "HV In", the list of sources by index
// and name, the decoding of received notes into the receiving keyboard view, the echo player
// and the status label, and the device bars that show and choose the source. The application
// owns one; device bars and keyboard panels are given it.
#pragma once

#include "sound/MidiBackend.h"
#include "sound/MidiCCWithDevice.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <memory>

class MidiNoteSink;
class NotePlayer;
class LabelCanvas;
class QWidget;
class SoundEngine;
struct Prefs;

class Midi_Framework : public QObject {
    Q_OBJECT
public:
    using BackendFactory = std::function<std::unique_ptr<MidiBackend>()>;
    // Reads the keyboard view's instrument, for the echo player.
    using InstrumentSource = std::function<int()>;

    static constexpr int kConnectSourceFailed = -24;
    // How often the source list is looked at when the MIDI service sends no change event.
    static constexpr int kPollMs = 1000;

    // Without a factory MIDI input goes through the ALSA sequencer (RtMidi), else through the
    // engine's JACK client.
    Midi_Framework(Prefs& prefs, SoundEngine& engine, BackendFactory factory = {}, QObject* parent = nullptr);
    ~Midi_Framework() override;

    // Start-up, when the settings ask for MIDI input: the remembered source, client and port,
    // status text and echo on. Connects no source: the device bar does.
    void MD_Init();
    // New client and port, sources listed: 0, or -3, -20, -21, -22, -24 for the failing step.
    int MD_MacMidiInit();
    static QString MD_GetErrCodeString(int code);
    // Quit: remembers the source in use, only when MIDI input was opened in this run.
    void MD_Close();
    // Relists the sources; the port's status.
    int UpdateinputSources();

    // One packet as received: split into messages, each dispatched.
    void MD_DispatchPacket(const QList<int>& bytes);
    // One message (status and up to two data bytes); a data byte above 127 voids it.
    void MD_DispatchSimpleMessage(const QList<int>& bytes);

    bool NoteOn() const { return noteOn_; }
    void SetNoteOn(bool on);
    NotePlayer* ThePlayer() const { return player_.get(); }

    // Binds the device bar whose status label shows received messages and whose window's
    // keyboard view marks them.
    void MD_SetUpEnvironment(MidiCCWithDevice* bar, MidiNoteSink* keyboard, InstrumentSource instrument);
    // Makes bar the one whose popup MD_LoadDeviceInPopmenu fills.
    void BindPopup(MidiCCWithDevice* bar);
    // Places a new device bar at the bottom right of window, locked to that corner.
    MidiCCWithDevice* MD_ShowMidiContainer(QWidget* window, MidiNoteSink* keyboard, InstrumentSource instrument);
    // Echo player's instrument := the receiving keyboard's, when both exist (instrument popup).
    void SyncEchoInstrument();
    void MD_LoadDeviceInPopmenu();
    // Calls HandleMDmsg(verb, index) on every device bar, in the order they were made.
    void MD_BroadcastMDmsg(const QString& verb, int index);
    void MD_Reset();

    // Port operations of the device bar. Return the port's status (0 success).
    int ConnectSource(int index);
    int DisconnectSource(int index);
    int PortLastError() const;
    // Whether the port is connected now to the source at index.
    bool IsConnectedTo(int index) const;

    // State of MIDI input.
    QList<int> MidiInputDeviceID;
    QStringList MidiInputDeviceName;
    int CurrentInputDevice = -1;
    int MD_LastError = 0;
    bool CopyOn = false;

    MidiNoteSink* MidiReceiver() const;
    LabelCanvas* TheStatusLabel() const;
    MidiCCWithDevice* PopupMenuDevice() const { return popupBar_; }
    QList<MidiCCWithDevice*> DeviceBars() const;
    MidiBackend* Backend() const { return backend_.get(); }

    // Name of the source chosen last; kept while it is away so that it is connected again
    // when it (or its server) comes back.
    QString SourceName() const { return sourceName_; }
    // Ends every note received from the source and not yet released (on channel alone when
    // given, 0-15): unlit on the keyboard view, silenced on the echo player.
    void ReleaseHeldNotes(int channel = -1);

    // Device bars register themselves while they live.
    void RegisterBar(MidiCCWithDevice* bar);
    void UnregisterBar(MidiCCWithDevice* bar);

    // The source list changed: relist, refill the bound popup, tell every bar.
    void Event_SetupChanged();

private:
    void PollSources();
    void Dispatch(int status, int data1, int data2);
    void OnSourceLost();
    void OnServiceGone();
    void OnServiceBack();
    void ForgetConnectedSource();

    Prefs& prefs_;
    SoundEngine& engine_;
    BackendFactory factory_;
    std::unique_ptr<MidiBackend> backend_;
    std::unique_ptr<NotePlayer> player_;
    bool noteOn_ = false;
    bool opened_ = false;
    QTimer poll_;
    QList<QPointer<MidiCCWithDevice>> bars_;
    QPointer<MidiCCWithDevice> boundBar_;
    QPointer<MidiCCWithDevice> popupBar_;
    MidiNoteSink* receiver_ = nullptr;
    InstrumentSource receiverInstrument_;
    // Bars in the order their windows were last activated, latest last.
    QList<QPointer<MidiCCWithDevice>> activated_;
    QString sourceName_;
    // Notes down now, as (status with channel, note), in the order received.
    QList<QPair<int, int>> held_;
};
