#include "mainwindow/ArpeggioPlayer.h"

#include "mainwindow/DegreeLists.h"

#include <algorithm>
#include <cmath>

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

double ArpeggioPlayer::NowMs() const
{
    return voice_ ? voice_->NowMs() : clock_.nsecsElapsed() / 1e6;
}

void ArpeggioPlayer::Start(const QList<int>& positions)
{
    Stop();
    positions_ = positions;
    queuedNotes_.clear();
    queuedOffMs_.clear();
    index_ = 0;
    voice_ = host_.MakeArpeggioVoice();
    emit started();
    if (positions_.isEmpty()) {
        Finish();
        return;
    }
    // The run begins where its first note can still start on its own sample: an output that
    // renders a period at one go may pass a nearer moment before the note is queued, and the
    // first note alone would sound late.
    clock_.start();
    const double firstOnMs = NowMs() + NoteOnDeadlineNs(0) / 1e6;
    startMs_ = (voice_ ? voice_->AlignedMs(firstOnMs) : firstOnMs) - NoteOnDeadlineNs(0) / 1e6;
    QueueSound(0);
    // Its key is marked when the run begins.
    state_ = State::Waiting;
    OnTimeout();
}

void ArpeggioPlayer::QueueSound(int i)
{
    const ArpeggioNoteParams k = host_.ArpeggioParams();
    const int note = hv::PositionMidiNote(positions_.at(i), k.tonalite, k.firstMidiNote, k.malletOffset,
                                          k.octaveSelected);
    double onMs = startMs_ + NoteOnDeadlineNs(i) / 1e6;
    if (voice_) {
        onMs = voice_->AlignedMs(onMs);
        voice_->PlayNoteAt(note, host_.ArpeggioVelocity(), onMs);
        voice_->PlayNoteAt(note, 0, onMs + kHoldNs / 1e6);
    }
    queuedNotes_.append(note);
    queuedOffMs_.append(onMs + kHoldNs / 1e6);
}

void ArpeggioPlayer::Stop()
{
    timer_.stop();
    // Takes back the queued starts and ends and switches off every note the run started.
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
    // The key stays lit until its note's end has been rendered.
    offMs_ = queuedOffMs_.at(index_);
    ArmFor(offMs_);
}

void ArpeggioPlayer::OnTimeout()
{
    if (state_ == State::Idle)
        return;
    if (state_ == State::Waiting) {
        const double markMs = startMs_ + index_ * kStepNs / 1e6;
        if (NowMs() < markMs)
            ArmFor(markMs);
        else
            MarkCurrent();
        return;
    }
    if (NowMs() < offMs_) {
        ArmFor(offMs_);
        return;
    }
    emit noteReleased();
    ++index_;
    if (index_ >= positions_.size()) {
        Finish();
        return;
    }
    state_ = State::Waiting;
    OnTimeout();
}

void ArpeggioPlayer::ArmFor(double atMs)
{
    // Never past the moment, and never longer than a poll: the clock may leap ahead by a period
    // of the output, or stand still while the output has run dry.
    const double waitMs = std::clamp(atMs - NowMs(), 0.0, double(kPollMs));
    timer_.start(static_cast<int>(std::ceil(waitMs)));
}

void ArpeggioPlayer::Finish()
{
    timer_.stop();
    state_ = State::Idle;
    // The last note's end has been rendered: nothing of the run is still queued.
    voice_.reset();
    emit finished();
}
