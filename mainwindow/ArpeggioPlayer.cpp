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
    timer_.stop();
    voice_.reset();
}

void ArpeggioPlayer::Start(const QList<int>& positions)
{
    Stop();
    positions_ = positions;
    index_ = 0;
    voice_ = host_.MakeArpeggioVoice();
    clock_.start();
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
    if (state_ == State::Sounding && voice_)
        voice_->PlayNote(note_, 0);
    voice_.reset();
    state_ = State::Idle;
}

void ArpeggioPlayer::MarkCurrent()
{
    const int p = positions_.at(index_);
    const ArpeggioNoteParams k = host_.ArpeggioParams();
    note_ = hv::PositionMidiNote(p, k.tonalite, k.firstMidiNote, k.malletOffset, k.octaveSelected);
    host_.ArpeggioNoteMarked(hv::MarkerIndex(p, k.malletOffset), hv::CellIndex(p), note_);
    state_ = State::Marked;
    onNs_ = std::max(NoteOnDeadlineNs(index_), clock_.nsecsElapsed() + kSoundDelayNs);
    ArmFor(onNs_);
}

void ArpeggioPlayer::OnTimeout()
{
    const qint64 now = clock_.nsecsElapsed();
    switch (state_) {
    case State::Idle:
        return;
    case State::Marked:
        if (now < onNs_) {
            ArmFor(onNs_);
            return;
        }
        if (voice_)
            voice_->PlayNote(note_, host_.ArpeggioVelocity());
        state_ = State::Sounding;
        // A late note-on still gets its full 40 ticks.
        offNs_ = now + kHoldNs;
        ArmFor(offNs_);
        return;
    case State::Sounding:
        if (now < offNs_) {
            ArmFor(offNs_);
            return;
        }
        if (voice_)
            voice_->PlayNote(note_, 0);
        host_.ArpeggioNoteReleased();
        ++index_;
        if (index_ >= positions_.size()) {
            Finish();
            return;
        }
        MarkCurrent();
        return;
    }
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
    voice_.reset();
    host_.ArpeggioFinished();
}
