// The shown top-level window of a class (the first found), or null.
#pragma once

#include <QApplication>
#include <QWidget>

namespace hv::test {

template <typename Window>
Window* ShownWindow()
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* found = qobject_cast<Window*>(w); found && found->isVisible())
            return found;
    }
    return nullptr;
}

} // namespace hv::test
