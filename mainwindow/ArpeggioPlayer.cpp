#include "mainwindow/ArpeggioPlayer.h"

#include "mainwindow/DegreeLists.h"

#include <algorithm>

ArpeggioPlayer::ArpeggioPlayer(ArpeggioHost& host, QObject* parent)
    : QObject(parent), host_(host)
{
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &ArpeggioPlayer::OnTimeout);
}

ArpeggioPlayer::~ArpeggioPlayer()
{
    Stop();
}

void ArpeggioPlayer::Start(const QList<int>& positions)
{
    Stop();
    positions_ = positions;
    index_ = 0;
    voice_ = host_.MakeArpeggioVoice();
    clock_.start();
    startMs_ = voice_ ? voice_->NowMs() : 0.0;
    host_.ArpeggioStarted();
    if (positions_.isEmpty()) {
        Finish();
        return;
    }
    MarkCurrent();
}

void ArpeggioPlayer::Stop()
{
    timer_.stop();
    // Takes back the queued start and end and switches off the note that sounds.
    if (voice_)
        voice_->CancelPending();
    voice_.reset();
    state_ = State::Idle;
}

void ArpeggioPlayer::MarkCurrent()
{
    const int p = positions_.at(index_);
    const ArpeggioNoteParams k = host_.ArpeggioParams();
    note_ = hv::PositionMidiNote(p, k.tonalite, k.firstMidiNote, k.malletOffset, k.octaveSelected);
    host_.ArpeggioNoteMarked(hv::MarkerIndex(p, k.malletOffset), hv::CellIndex(p), note_);
    state_ = State::Sounding;
    // A mark that comes late still leaves its note 5 ms after it, and the note its full hold.
    const qint64 onNs = std::max(NoteOnDeadlineNs(index_), clock_.nsecsElapsed() + kSoundDelayNs);
    offNs_ = onNs + kHoldNs;
    if (voice_) {
        const double onMs = voice_->AlignedMs(startMs_ + onNs / 1e6);
        voice_->PlayNoteAt(note_, host_.ArpeggioVelocity(), onMs);
        voice_->PlayNoteAt(note_, 0, onMs + kHoldNs / 1e6);
    }
    ArmFor(offNs_);
}

void ArpeggioPlayer::OnTimeout()
{
    if (state_ == State::Idle)
        return;
    if (clock_.nsecsElapsed() < offNs_) {
        ArmFor(offNs_);
        return;
    }
    host_.ArpeggioNoteReleased();
    ++index_;
    if (index_ >= positions_.size()) {
        Finish();
        return;
    }
    MarkCurrent();
}

void ArpeggioPlayer::ArmFor(qint64 deadlineNs)
{
    const qint64 waitNs = std::max<qint64>(0, deadlineNs - clock_.nsecsElapsed());
    // Round up: a precise timer must not wake before the deadline.
    timer_.start(static_cast<int>((waitNs + 999'999) / 1'000'000));
}

void ArpeggioPlayer::Finish()
{
    timer_.stop();
    state_ = State::Idle;
    // The last note's end is queued already; the voice switches off whatever still sounds.
    voice_.reset();
    host_.ArpeggioFinished();
}
