#include "mainwindow/HeldNote.h"

HeldNote::HeldNote(VoiceFactory makeVoice, ButtonQuery buttonDown, QObject* parent)
    : QObject(parent), m_makeVoice(std::move(makeVoice)), m_buttonDown(std::move(buttonDown))
{
    m_poll.setInterval(5);
    m_poll.setTimerType(Qt::PreciseTimer);
    connect(&m_poll, &QTimer::timeout, this, &HeldNote::Poll);
}

HeldNote::~HeldNote()
{
    Kill();
}

void HeldNote::Start(int note, int velocity)
{
    Kill();
    m_voice = m_makeVoice();
    if (!m_voice)
        return;
    m_note = note;
    m_voice->PlayNote(note, velocity);
    m_poll.start();
}

void HeldNote::Kill()
{
    m_poll.stop();
    m_voice.reset();
}

void HeldNote::Poll()
{
    if (m_buttonDown())
        return;
    m_poll.stop();
    m_voice->PlayNote(m_note, 0);
    m_voice.reset();
    emit ended();
}
