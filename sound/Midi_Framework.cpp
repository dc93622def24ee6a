#include "sound/Midi_Framework.h"

#include "settings/Prefs.h"
#include "sound/AlsaDevices.h"
#include "sound/JackClient.h"
#include "sound/JackMidiBackend.h"
#include "sound/MidiMessages.h"
#include "sound/MidiNoteSink.h"
#include "sound/MidiStrings.h"
#include "sound/NotePlayer.h"
#include "sound/RtMidiBackend.h"
#include "sound/SoundEngine.h"

#include <algorithm>
#include <utility>

namespace {

const char kClientName[] = "Harmovia";
const char kPortName[] = "HV In";

} // namespace

Midi_Framework::Midi_Framework(Prefs& prefs, SoundEngine& engine, BackendFactory factory, QObject* parent)
    : QObject(parent), prefs_(prefs), engine_(engine), factory_(std::move(factory))
{
    if (!factory_) {
        factory_ = [&engine]() -> std::unique_ptr<MidiBackend> {
            // The engine's JACK client opens at launch when a server answers, or later when one
            // runs.
            JackClient& jack = engine.Jack();
            if (!hv::AlsaSequencerPresent()
                && (jack.IsOpen() || jack.IsOpening() || jack.IsWatchingForServer()))
                return std::make_unique<JackMidiBackend>(engine.Jack());
            return std::make_unique<RtMidiBackend>();
        };
    }
    poll_.setInterval(kPollMs);
    connect(&poll_, &QTimer::timeout, this, &Midi_Framework::PollSources);
    retryWaiting_.setSingleShot(true);
    connect(&retryWaiting_, &QTimer::timeout, this, &Midi_Framework::RetryWaitingSource);
    connect(&engine_, &SoundEngine::ready, this, &Midi_Framework::AimEcho);
}

Midi_Framework::~Midi_Framework()
{
    poll_.stop();
    backend_.reset();
}

void Midi_Framework::MD_Init()
{
    CurrentInputDevice = prefs_.Pref_MD_LastMidiDeviceUsed;
    MD_LastError = MD_MacMidiInit();
    CopyOn = true;
    SetNoteOn(true);
}

int Midi_Framework::MD_MacMidiInit()
{
    opened_ = true;
    poll_.stop();
    backend_ = factory_();
    if (!backend_)
        return MidiBackend::kClientObjectFailed;
    backend_->SetEcho(&echo_);
    backend_->SetPacketHandler([this](MidiBackend::SourceId source, const std::vector<unsigned char>& bytes) {
        MD_DispatchPacket(bytes, source);
    });
    const int opened = backend_->Open(QString::fromLatin1(kClientName), QString::fromLatin1(kPortName));
    if (opened != 0)
        return opened;
    connect(backend_.get(), &MidiBackend::sourcesChanged, this, &Midi_Framework::PollSources);
    connect(backend_.get(), &MidiBackend::sourceLost, this, &Midi_Framework::OnSourceLost);
    connect(backend_.get(), &MidiBackend::serviceGone, this, &Midi_Framework::OnServiceGone);
    connect(backend_.get(), &MidiBackend::serviceBack, this, &Midi_Framework::OnServiceBack);
    connect(backend_.get(), &MidiBackend::connectionGone, this, &Midi_Framework::OnConnectionGone);
    UpdateinputSources();
    if (backend_->LastError() != 0)
        return kConnectSourceFailed;
    if (!backend_->NotifiesSourceChanges())
        poll_.start();
    return 0;
}

QString Midi_Framework::MD_GetErrCodeString(int code)
{
    switch (code) {
    case 0:
        return MidiStrings::MD_DeviceReady();
    case -1:
        return MidiStrings::MD_NotInitialized();
    case -2:
        return MidiStrings::MD_InfoDevice_Not_Found();
    case -3:
        return MidiStrings::MD_NoDevice();
    case -10:
        return MidiStrings::MD_UnableToReitinialise();
    case -20:
        return MidiStrings::MD_MacMidiClientNotInitialised();
    case -21:
        return MidiStrings::MD_MacMidiPortNotInitialised();
    case -22:
        return MidiStrings::MD_MacMidiPortOpenFailed();
    case -24:
        return MidiStrings::MD_MacMidiPortConnectSourceFailed();
    case MidiBackend::kSourceNotReady:
        return MidiStrings::MD_WaitingForSource();
    default:
        return code <= -1000 ? MidiStrings::MD_WinMidiInputError() : QString();
    }
}

void Midi_Framework::MD_Close()
{
    // A run that never opened MIDI input has no source of its own to remember: keep the
    // one stored by an earlier run.
    if (opened_)
        prefs_.Pref_MD_LastMidiDeviceUsed = CurrentInputDevice;
}

int Midi_Framework::UpdateinputSources()
{
    if (!backend_)
        return -1;
    const QStringList names = backend_->SourceNames();
    MidiInputDeviceID.clear();
    MidiInputDeviceName = names;
    for (int i = 0; i < names.size(); ++i)
        MidiInputDeviceID.append(i);
    return backend_->LastError();
}

void Midi_Framework::PollSources()
{
    if (!backend_)
        return;
    const QStringList names = backend_->SourceNames();
    if (names != MidiInputDeviceName)
        Event_SetupChanged();
    // A source's client that became active is told by a notice that changes no name.
    RetryWaitingSource();
}

void Midi_Framework::RetryWaitingSource()
{
    if (waitingFor_.isEmpty() || !backend_)
        return;
    const int row = int(MidiInputDeviceName.indexOf(waitingFor_));
    if (row < 0) {
        waitingFor_.clear(); // gone before it could be connected
        return;
    }
    if (const qint64 since = lastTry_.isValid() ? lastTry_.elapsed() : kWaitingRetryGapMs;
        since < kWaitingRetryGapMs) {
        if (!retryWaiting_.isActive())
            retryWaiting_.start(int(kWaitingRetryGapMs - since));
        return;
    }
    if (ConnectSource(row) != 0)
        return;
    CurrentInputDevice = row;
    emit sourceConnected(row);
}

void Midi_Framework::Event_SetupChanged()
{
    MD_LastError = UpdateinputSources();
    // Follow the chosen source by name when the list moved it to another index; a source that
    // went away takes its notes and its id with it.
    if (!sourceName_.isEmpty()) {
        const int moved = int(MidiInputDeviceName.indexOf(sourceName_));
        if (moved >= 0)
            CurrentInputDevice = moved;
        else
            ForgetConnectedSource();
    }
    if (MD_LastError == 0)
        MD_LoadDeviceInPopmenu();
    emit sourcesReloaded();
}

void Midi_Framework::MD_DispatchPacket(const std::vector<unsigned char>& bytes, MidiBackend::SourceId source)
{
    for (const hv::MidiMessage& message : hv::SplitMidiPacket(bytes))
        Dispatch(message, source);
}

void Midi_Framework::Dispatch(const hv::MidiMessage& message, MidiBackend::SourceId source)
{
    // The echo has sounded it already, where it was received: the keys alone are lit here.
    if (const std::optional<hv::MidiNote>& note = message.note) {
        // A release of a note that another source or channel still holds leaves its key down.
        if (lit_.Take(source, *note) && receiver_)
            receiver_->HandleMidiEvent(*note);
    } else if (hv::IsAllNotesOff(message)) {
        const int channel = message.status & 0x0F;
        Unlight([source, channel](MidiBackend::SourceId s, int c) { return s == source && c == channel; });
    }
    if (CopyOn && boundBar_)
        emit messageReceived(message);
}

void Midi_Framework::SetNoteOn(bool on)
{
    noteOn_ = on;
    if (on && !player_)
        player_ = std::make_unique<NotePlayer>(engine_);
    if (on) {
        AimEcho();
    } else if (player_) {
        // Notes still held are heard no more, and their note-offs sound nothing.
        echo_.SoundOn(nullptr, -1);
        player_->StopAll();
        player_->Close(); // kept: the same channel's instrument sounds again when the echo returns
    }
}

void Midi_Framework::AimEcho()
{
    if (noteOn_ && player_ && engine_.IsReady() && engine_.Synth())
        echo_.SoundOn(engine_.Synth(), player_->PlayingChannel());
}

void Midi_Framework::ReleaseHeldNotes(int channel)
{
    Release([channel](MidiBackend::SourceId, int c) { return channel < 0 || c == channel; });
}

void Midi_Framework::ReleaseNotesOf(MidiBackend::SourceId source, int channel)
{
    Release([source, channel](MidiBackend::SourceId s, int c) {
        return s == source && (channel < 0 || c == channel);
    });
}

void Midi_Framework::Release(const std::function<bool(MidiBackend::SourceId, int)>& release)
{
    // What the echo was still to take is taken first: a note-on of a released source taken later
    // would sound on.
    if (backend_)
        backend_->SettleEcho();
    echo_.Release(release);
    Unlight(release);
}

void Midi_Framework::Unlight(const std::function<bool(MidiBackend::SourceId, int)>& release)
{
    // Its key stays down while another source or channel holds the note.
    lit_.Release(release, [this](int note, int channel) {
        if (receiver_)
            receiver_->HandleMidiEvent(hv::MidiNote{false, note, 0, channel});
    });
}

void Midi_Framework::ForgetConnectedSource()
{
    ReleaseNotesOf(std::exchange(sourceId_, 0));
    CurrentInputDevice = -1;
    emit sourceForgotten();
}

void Midi_Framework::OnSourceLost()
{
    // As when the source is switched away from: its notes end at once (the notes of sources
    // connected from outside stay). The popups show no row, so that choosing the source again
    // connects it again.
    ForgetConnectedSource();
    SelectSourceRow(-1);
}

void Midi_Framework::OnConnectionGone(MidiBackend::SourceId source)
{
    ReleaseNotesOf(source);
    // Notes whose source was not told apart may have come from it.
    ReleaseNotesOf(0);
}

void Midi_Framework::OnServiceGone()
{
    // The chosen source's name stays: it is connected again when the server comes back.
    ReleaseHeldNotes();
    ForgetConnectedSource();
    MidiInputDeviceID.clear();
    MidiInputDeviceName.clear();
    MD_LoadDeviceInPopmenu();
    emit sourcesReloaded();
}

void Midi_Framework::OnServiceBack()
{
    Event_SetupChanged();
}

void Midi_Framework::MD_SetUpEnvironment(QObject* bar, MidiNoteSink* keyboard, InstrumentSource instrument)
{
    activated_.removeIf([bar](const Binding& b) { return b.bar == bar; });
    activated_.append({bar, keyboard, instrument});
    boundBar_ = bar;
    popupBar_ = bar;
    receiver_ = keyboard;
    receiverInstrument_ = std::move(instrument);
}

void Midi_Framework::BindPopup(QObject* bar)
{
    popupBar_ = bar;
}

MidiNoteSink* Midi_Framework::MidiReceiver() const
{
    return receiver_;
}

void Midi_Framework::SyncEchoInstrument()
{
    if (receiver_ && player_ && receiverInstrument_) {
        player_->SetInstrument(receiverInstrument_());
        AimEcho(); // a drum kit sounds on a channel of its own
    }
}

void Midi_Framework::MD_LoadDeviceInPopmenu()
{
    if (!popupBar_)
        return;
    const int rows = int(MidiInputDeviceName.size());
    int row = -1;
    if (CurrentInputDevice >= 0 && CurrentInputDevice < rows)
        row = CurrentInputDevice;
    else if (rows > 0)
        row = 0;
    emit sourceListReady(MidiInputDeviceName, row);
}

void Midi_Framework::SelectSourceRow(int row)
{
    // A bar made while the signal runs does not receive it; one closed meanwhile is skipped.
    emit sourceRowSelected(row);
}

void Midi_Framework::MD_Reset()
{
    ReleaseHeldNotes();
    sourceId_ = 0;
    waitingFor_.clear();
    MidiInputDeviceID.clear();
    MidiInputDeviceName.clear();
    CurrentInputDevice = -1;
    if (backend_)
        backend_->Close();
    MD_LastError = MD_MacMidiInit();
    if (MD_LastError == 0)
        emit sourcesReloaded();
}

int Midi_Framework::ConnectSource(int index)
{
    if (!backend_ || index < 0 || index >= MidiInputDeviceName.size())
        return -1;
    const QString name = MidiInputDeviceName[index];
    // Notes of another source end when the input switches away from it.
    if (!backend_->ConnectedSource().isEmpty() && name != backend_->ConnectedSource())
        ReleaseNotesOf(sourceId_);
    const int err = backend_->ConnectSource(index, name);
    lastTry_.start();
    waitingFor_ = err == MidiBackend::kSourceNotReady ? name : QString();
    if (err == 0) {
        sourceName_ = name;
        sourceId_ = backend_->SourceIdOf(name);
    }
    return err;
}

int Midi_Framework::DisconnectSource(int index)
{
    if (!backend_ || index < 0 || index >= MidiInputDeviceName.size())
        return 0;
    if (MidiInputDeviceName[index] == waitingFor_)
        waitingFor_.clear();
    if (MidiInputDeviceName[index] == backend_->ConnectedSource())
        ReleaseNotesOf(sourceId_);
    return backend_->DisconnectSource(index, MidiInputDeviceName[index]);
}

bool Midi_Framework::IsConnectedTo(int index) const
{
    return backend_ && index >= 0 && index < MidiInputDeviceName.size()
        && !backend_->ConnectedSource().isEmpty()
        && backend_->ConnectedSource() == MidiInputDeviceName[index];
}

int Midi_Framework::PortLastError() const
{
    return backend_ ? backend_->LastError() : -1;
}

void Midi_Framework::UnregisterBar(QObject* bar)
{
    activated_.removeIf([bar](const Binding& b) { return !b.bar || b.bar == bar; });
    // The bar's window is closing: its keyboard view must not receive notes any more. The
    // window activated before it (the front one once it is gone) receives them instead.
    if (boundBar_ == bar) {
        receiver_ = nullptr;
        receiverInstrument_ = nullptr;
        boundBar_ = nullptr;
        if (!activated_.isEmpty()) {
            const Binding next = activated_.last();
            MD_SetUpEnvironment(next.bar, next.keyboard, next.instrument);
        }
    }
    if (popupBar_ == bar)
        popupBar_ = nullptr;
}
