/*
 * Start makes a fresh voice, plays the note and starts a timer that asks buttonDown_ on each tick;
 * the first tick that finds the button up calls Release, which switches the note off and emits
 * ended.
 */
#include "mainwindow/HeldNote.h"

HeldNote::HeldNote(VoiceFactory makeVoice, ButtonQuery buttonDown, QObject* parent)
    : QObject(parent), makeVoice_(std::move(makeVoice)), buttonDown_(std::move(buttonDown))
{
    poll_.setInterval(5);
    poll_.setTimerType(Qt::PreciseTimer);
    connect(&poll_, &QTimer::timeout, this, &HeldNote::Poll);
}

HeldNote::~HeldNote()
{
    Kill();
}

void HeldNote::Start(int note, int velocity)
{
    Kill();
    // Without a voice (no synthesiser) the press still ends normally on release.
    voice_ = makeVoice_();
    note_ = note;
    if (voice_)
        voice_->PlayNote(note, velocity);
    running_ = true;
    poll_.start();
}

void HeldNote::Kill()
{
    poll_.stop();
    voice_.reset();
    running_ = false;
}

void HeldNote::Poll()
{
    if (!buttonDown_())
        Release();
}

void HeldNote::Release()
{
    // A second call, or one after Kill, emits nothing.
    if (!running_)
        return;
    poll_.stop();
    if (voice_)
        voice_->PlayNote(note_, 0);
    voice_.reset();
    running_ = false;
    // Emitted last, so a slot that calls Start again finds the old note fully cleared.
    emit ended();
}
