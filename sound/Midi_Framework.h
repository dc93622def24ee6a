// MIDI input: one client "Harmovia" with one input port "HV In", the list of sources by index
// and name, the decoding of received notes into the receiving keyboard view, and the echo
// (MidiEcho), which sounds them where they are received and is only aimed from here. What the
// device bars show (status, source list, the connected source) leaves as signals; it knows the
// bars only as the objects that bind and unbind. The application owns one; device bars and
// keyboard panels are given it.
#pragma once

#include "sound/HeldNotes.h"
#include "sound/MidiBackend.h"
#include "sound/MidiEcho.h"
#include "sound/MidiMessages.h"

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <memory>

class MidiNoteSink;
class NotePlayer;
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
    // The least time between two tries to connect a source that is not ready yet: the service's
    // notices come in bursts, and each refused try costs the server a request and a log line.
    static constexpr int kWaitingRetryGapMs = 250;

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

    // One packet as received from source: read into messages, each dispatched.
    void MD_DispatchPacket(const std::vector<unsigned char>& bytes, MidiBackend::SourceId source = 0);

    bool NoteOn() const { return noteOn_; }
    void SetNoteOn(bool on);
    // The echo's channel and instrument (MidiEcho sounds the notes).
    NotePlayer* ThePlayer() const { return player_.get(); }

    // Binds the device bar that shows received messages and whose window's keyboard view
    // marks them.
    void MD_SetUpEnvironment(QObject* bar, MidiNoteSink* keyboard, InstrumentSource instrument);
    // Makes bar the one whose popup MD_LoadDeviceInPopmenu fills.
    void BindPopup(QObject* bar);
    // Echo player's instrument := the receiving keyboard's, when both exist (instrument popup).
    void SyncEchoInstrument();
    // Emits sourceListReady for the popup bar, with the row to select.
    void MD_LoadDeviceInPopmenu();
    // Every device bar selects row of its popup (none for -1), in the order they were made.
    void SelectSourceRow(int row);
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
    // The bar that shows received messages, and the one whose popup lists the sources.
    QObject* BoundBar() const { return boundBar_; }
    QObject* PopupBar() const { return popupBar_; }
    MidiBackend* Backend() const { return backend_.get(); }

    // Name of the source chosen last; kept while it is away so that it is connected again
    // when it (or its server) comes back.
    QString SourceName() const { return sourceName_; }
    // Ends every note received and not yet released (on channel alone when given, 0-15):
    // unlit on the keyboard view, silenced on the echo player.
    void ReleaseHeldNotes(int channel = -1);
    // The same for the notes of one source.
    void ReleaseNotesOf(MidiBackend::SourceId source, int channel = -1);
    // The chosen source is there but not ready for a connection yet: connected once it is.
    const QString& WaitingSource() const { return waitingFor_; }

    // A device bar's window is closing: MIDI goes to the window activated before it.
    void UnregisterBar(QObject* bar);

    // The source list changed: relist, refill the bound popup, tell every bar.
    void Event_SetupChanged();

signals:
    // A message received, for the bound bar's status.
    void messageReceived(const hv::MidiMessage& message);
    // Every device bar reloads its popup and status, in the order they were made.
    void sourcesReloaded();
    // Every device bar selects row of its popup, -1 for none.
    void sourceRowSelected(int row);
    // For the popup bar (PopupBar()): the sources and the row to select, -1 for none.
    void sourceListReady(const QStringList& names, int row);
    // The connected source went away: no bar shows its id any more.
    void sourceForgotten();
    // The source waited for is connected now, at row of the list.
    void sourceConnected(int row);

private:
    void PollSources();
    void OnSourceLost();
    void OnServiceGone();
    void OnServiceBack();
    void OnConnectionGone(MidiBackend::SourceId source);
    void ForgetConnectedSource();
    void RetryWaitingSource();
    void Dispatch(const hv::MidiMessage& message, MidiBackend::SourceId source);
    // Ends the held notes for which release says so, on the keyboard view and the echo.
    void Release(const std::function<bool(MidiBackend::SourceId, int channel)>& release);
    // Unlights the keys of the held notes for which release says so.
    void Unlight(const std::function<bool(MidiBackend::SourceId, int channel)>& release);
    // The echo sounds on the echo player's channel when the echo is on and the synthesiser ready.
    void AimEcho();

    Prefs& prefs_;
    SoundEngine& engine_;
    BackendFactory factory_;
    MidiEcho echo_{engine_};
    std::unique_ptr<MidiBackend> backend_;
    std::unique_ptr<NotePlayer> player_;
    bool noteOn_ = false;
    bool opened_ = false;
    QTimer poll_;
    QPointer<QObject> boundBar_;
    QPointer<QObject> popupBar_;
    MidiNoteSink* receiver_ = nullptr;
    InstrumentSource receiverInstrument_;
    // A bar with what it binds when it is activated.
    struct Binding {
        QPointer<QObject> bar;
        MidiNoteSink* keyboard = nullptr;
        InstrumentSource instrument;
    };
    // Bars in the order their windows were last activated, latest last.
    QList<Binding> activated_;
    QString sourceName_;
    MidiBackend::SourceId sourceId_ = 0;
    QString waitingFor_;
    // When the source was last tried; a notice within the gap is taken up at its end.
    QElapsedTimer lastTry_;
    QTimer retryWaiting_;
    // Notes down now, for the keys: a key stays lit while any source and channel holds its note.
    // The echo keeps its own, where it receives.
    hv::HeldNotes lit_;
};
