#include "mainwindow/ArpeggioPlayer.h"

#include "mainwindow/DegreeLists.h"

#include <algorithm>

ArpeggioPlayer::ArpeggioPlayer(ArpeggioHost& host, QObject* parent)
    : QObject(parent), m_host(host)
{
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &ArpeggioPlayer::OnTimeout);
}

ArpeggioPlayer::~ArpeggioPlayer()
{
    m_timer.stop();
    m_voice.reset();
}

void ArpeggioPlayer::Start(const QList<int>& positions)
{
    Stop();
    m_positions = positions;
    m_index = 0;
    m_voice = m_host.MakeArpeggioVoice();
    m_clock.start();
    m_host.ArpeggioStarted();
    if (m_positions.isEmpty()) {
        Finish();
        return;
    }
    MarkCurrent();
}

void ArpeggioPlayer::Stop()
{
    m_timer.stop();
    if (m_state == State::Sounding && m_voice)
        m_voice->PlayNote(m_note, 0);
    m_voice.reset();
    m_state = State::Idle;
}

void ArpeggioPlayer::MarkCurrent()
{
    const int p = m_positions.at(m_index);
    const ArpeggioNoteParams k = m_host.ArpeggioParams();
    m_note = hv::PositionMidiNote(p, k.tonalite, k.firstMidiNote, k.malletOffset, k.octaveSelected);
    m_host.ArpeggioNoteMarked(hv::MarkerIndex(p, k.malletOffset), hv::CellIndex(p), m_note);
    m_state = State::Marked;
    m_onNs = std::max(NoteOnDeadlineNs(m_index), m_clock.nsecsElapsed() + kSoundDelayNs);
    ArmFor(m_onNs);
}

void ArpeggioPlayer::OnTimeout()
{
    const qint64 now = m_clock.nsecsElapsed();
    switch (m_state) {
    case State::Idle:
        return;
    case State::Marked:
        if (now < m_onNs) {
            ArmFor(m_onNs);
            return;
        }
        if (m_voice)
            m_voice->PlayNote(m_note, m_host.ArpeggioVelocity());
        m_state = State::Sounding;
        // A late note-on still gets its full 40 ticks.
        m_offNs = now + kHoldNs;
        ArmFor(m_offNs);
        return;
    case State::Sounding:
        if (now < m_offNs) {
            ArmFor(m_offNs);
            return;
        }
        if (m_voice)
            m_voice->PlayNote(m_note, 0);
        m_host.ArpeggioNoteReleased();
        ++m_index;
        if (m_index >= m_positions.size()) {
            Finish();
            return;
        }
        MarkCurrent();
        return;
    }
}

void ArpeggioPlayer::ArmFor(qint64 deadlineNs)
{
    const qint64 waitNs = std::max<qint64>(0, deadlineNs - m_clock.nsecsElapsed());
    // Round up: a precise timer must not wake before the deadline.
    m_timer.start(static_cast<int>((waitNs + 999'999) / 1'000'000));
}

void ArpeggioPlayer::Finish()
{
    m_timer.stop();
    m_state = State::Idle;
    m_voice.reset();
    m_host.ArpeggioFinished();
}
