#include "mainwindow/ArpeggioPlayer.h"

#include "mainwindow/DegreeLists.h"

#include <algorithm>

ArpeggioPlayer::ArpeggioPlayer(ArpeggioHost& host, QObject* parent) : QObject(parent), host_(host)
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
    queuedNotes_.clear();
    index_ = 0;
    voice_ = host_.MakeArpeggioVoice();
    clock_.start();
    startMs_ = voice_ ? voice_->NowMs() : 0.0;
    emit started();
    if (positions_.isEmpty()) {
        Finish();
        return;
    }
    QueueSound(0);
    MarkCurrent();
}

void ArpeggioPlayer::QueueSound(int i)
{
    const ArpeggioNoteParams k = host_.ArpeggioParams();
    const int note = hv::PositionMidiNote(positions_.at(i), k.tonalite, k.firstMidiNote, k.malletOffset,
                                          k.octaveSelected);
    queuedNotes_.append(note);
    if (!voice_)
        return;
    const double onMs = voice_->AlignedMs(startMs_ + NoteOnDeadlineNs(i) / 1e6);
    voice_->PlayNoteAt(note, host_.ArpeggioVelocity(), onMs);
    voice_->PlayNoteAt(note, 0, onMs + kHoldNs / 1e6);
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
    note_ = queuedNotes_.at(index_);
    emit noteMarked(hv::MarkerIndex(p, k.malletOffset), hv::CellIndex(p), note_);
    state_ = State::Sounding;
    if (index_ + 1 < positions_.size())
        QueueSound(index_ + 1);
    // A mark that comes late still keeps its key lit for the note's full hold.
    offNs_ = std::max(NoteOnDeadlineNs(index_), clock_.nsecsElapsed() + kSoundDelayNs) + kHoldNs;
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
    emit noteReleased();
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
    emit finished();
}
