#include "widgets/KeyRepeats.h"

#include <QKeyEvent>

bool KeyRepeats::IsOwnPress(const QKeyEvent* press) const
{
    if (press->isAutoRepeat())
        return false;
    // Events made by a program may carry no time at all; they are presses of their own.
    return press->timestamp() == 0 || press->key() != releasedKey_ || press->timestamp() != releasedAt_;
}

void KeyRepeats::Released(const QKeyEvent* release)
{
    releasedKey_ = release->key();
    releasedAt_ = release->timestamp();
}
