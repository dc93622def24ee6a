#include "sound/RtMidiBackend.h"

#include "sound/AlsaAnnounceWatch.h"
#include "sound/AlsaDevices.h"
#include "sound/DrainBudget.h"

#include <QMetaObject>

#include <rtmidi/RtMidi.h>
#include <utility>

namespace {

void ErrorCallback(RtMidiError::Type type, const std::string&, void* user)
{
    static_cast<RtMidiBackend*>(user)->OnError(static_cast<int>(type));
}

void MessageCallback(double, std::vector<unsigned char>* message, void* user)
{
    if (message)
        static_cast<RtMidiBackend*>(user)->OnMessage(*message);
}

} // namespace

RtMidiBackend::RtMidiBackend(QObject* parent) : MidiBackend(parent) { }

RtMidiBackend::~RtMidiBackend()
{
    // Stops RtMidi's input thread before this object, its callback target, goes away.
    Close();
}

void RtMidiBackend::OnError(int type)
{
    // Warnings (for instance "no ports available") are not failures of an operation.
    if (type == RtMidiError::WARNING || type == RtMidiError::DEBUG_WARNING)
        return;
    lastError_.store(kRtMidiErrorBase - type);
}

void RtMidiBackend::OnMessage(const std::vector<unsigned char>& bytes)
{
    // RtMidi's thread: the echo sounds the notes now; the bytes are copied and delivered on the
    // owner's thread.
    EchoNow(bytes);
    const std::lock_guard lock(receivedLock_);
    received_.push_back(bytes);
    if (!std::exchange(drainQueued_, true))
        QMetaObject::invokeMethod(this, &RtMidiBackend::DrainReceived, Qt::QueuedConnection);
}

void RtMidiBackend::DrainReceived()
{
    DrainBudget budget;
    for (;;) {
        std::vector<unsigned char> bytes;
        {
            const std::lock_guard lock(receivedLock_);
            if (received_.empty()) {
                drainQueued_ = false;
                return;
            }
            bytes = std::move(received_.front());
            received_.pop_front();
        }
        Deliver(bytes);
        if (budget.Spend())
            break;
    }
    // The rest after the event loop has had its turn.
    QMetaObject::invokeMethod(this, &RtMidiBackend::DrainReceived, Qt::QueuedConnection);
}

int RtMidiBackend::Open(const QString& clientName, const QString& portName)
{
    Close();
    portName_ = portName;
    if (!hv::AlsaSequencerPresent())
        return kClientInitFailed;
    try {
        in_ = std::make_unique<RtMidiIn>(RtMidi::LINUX_ALSA, clientName.toStdString());
    } catch (const RtMidiError&) {
        return kClientInitFailed; // no usable sequencer device
    }

    ClearError();
    in_->setErrorCallback(ErrorCallback, this);
    in_->setCallback(MessageCallback, this);
    // The port exists, unconnected, as soon as MIDI input opens.
    in_->openVirtualPort(portName_.toStdString());
    if (LastError() != 0)
        return kPortOpenFailed;
    // Sources followed from the sequencer's announcements; without them the owner polls.
    auto watch = std::make_unique<AlsaAnnounceWatch>();
    if (watch->Open()) {
        announcements_ = std::move(watch);
        connect(announcements_.get(), &AlsaAnnounceWatch::changed, this, &MidiBackend::sourcesChanged);
    }
    return 0;
}

QStringList RtMidiBackend::SourceNames()
{
    QStringList names;
    if (!in_)
        return names;
    ClearError();
    const unsigned int count = in_->getPortCount();
    for (unsigned int i = 0; i < count && LastError() == 0; ++i) {
        const std::string name = in_->getPortName(i);
        if (LastError() != 0)
            break;
        names << QString::fromStdString(name);
    }
    return names;
}

int RtMidiBackend::ConnectSource(int index, const QString& name)
{
    if (!in_)
        return lastError_ = kRtMidiErrorBase - RtMidiError::INVALID_USE;
    // Sources are told apart by name as well as index: a list that changed under us must
    // never connect another device than the one chosen.
    const QStringList names = SourceNames();
    if (LastError() != 0)
        return LastError();
    int found
        = (index >= 0 && index < names.size() && names[index] == name) ? index : int(names.indexOf(name));
    if (found < 0)
        return lastError_ = kRtMidiErrorBase - RtMidiError::INVALID_DEVICE;

    ClearError();
    in_->closePort();
    connected_.clear();
    in_->openPort(static_cast<unsigned int>(found), portName_.toStdString());
    if (LastError() != 0) {
        const int err = LastError();
        in_->openVirtualPort(portName_.toStdString());
        return lastError_ = err;
    }
    connected_ = name;
    return 0;
}

int RtMidiBackend::DisconnectSource(int, const QString& name)
{
    ClearError();
    if (!in_ || connected_.isEmpty() || connected_ != name)
        return 0;
    in_->closePort();
    connected_.clear();
    in_->openVirtualPort(portName_.toStdString());
    return LastError();
}

void RtMidiBackend::Close()
{
    if (!in_)
        return;
    announcements_.reset();
    in_->cancelCallback();
    in_->closePort();
    in_.reset();
    connected_.clear();
    // Messages of the old port not yet handed on go with it: a note-on among them would light a
    // key whose note-off never comes.
    const std::lock_guard lock(receivedLock_);
    received_.clear();
}
