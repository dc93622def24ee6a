// The note of a key pressed with the mouse: it sounds from the press until the button is up,
// polled every 5 ms on the GUI thread. A new press or a drag to another key restarts it.
#pragma once

#include "mainwindow/NoteVoice.h"

#include <QObject>
#include <QTimer>

#include <functional>
#include <memory>

class HeldNote : public QObject {
    Q_OBJECT
public:
    using VoiceFactory = std::function<std::unique_ptr<NoteVoice>()>;
    using ButtonQuery = std::function<bool()>;

    // buttonDown tells whether the mouse button is still held; ended runs after a normal release.
    HeldNote(VoiceFactory makeVoice, ButtonQuery buttonDown, QObject* parent = nullptr);
    ~HeldNote() override;

    void Start(int note, int velocity);

    // The button went up: the note ends as on a normal release.
    void Release();

    // Ends the note at once; nothing else of a normal end happens.
    void Kill();

    bool IsRunning() const { return running_; }

signals:
    // The button was released and the note switched off.
    void ended();

private:
    void Poll();

    VoiceFactory makeVoice_;
    ButtonQuery buttonDown_;
    QTimer poll_;
    std::unique_ptr<NoteVoice> voice_;
    int note_ = 0;
    bool running_ = false;
};
