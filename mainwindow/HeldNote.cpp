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
    // Without a voice (no synthesiser) the press still ends normally on release.
    m_voice = m_makeVoice();
    m_note = note;
    if (m_voice)
        m_voice->PlayNote(note, velocity);
    m_running = true;
    m_poll.start();
}

void HeldNote::Kill()
{
    m_poll.stop();
    m_voice.reset();
    m_running = false;
}

void HeldNote::Poll()
{
    if (!m_buttonDown())
        Release();
}

void HeldNote::Release()
{
    if (!m_running)
        return;
    m_poll.stop();
    if (m_voice)
        m_voice->PlayNote(m_note, 0);
    m_voice.reset();
    m_running = false;
    emit ended();
}
