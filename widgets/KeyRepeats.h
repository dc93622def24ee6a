// Tells a key's own press from the presses a held key repeats. Qt marks most repeats
// (isAutoRepeat), but under X11 a repeat comes as a release and a press with one time stamp, and
// Qt misses the pair whenever the press has not reached its queue yet as it reads the release:
// a press that carries the time of the same key's last release is a repeat too.
#pragma once

#include <QtGlobal>

class QKeyEvent;

class KeyRepeats {
public:
    // True for a press the user made, false for a held key's repeat.
    bool IsOwnPress(const QKeyEvent* press) const;
    // Every release of the control's keys comes here.
    void Released(const QKeyEvent* release);

private:
    int releasedKey_ = 0;
    quint64 releasedAt_ = 0;
};
