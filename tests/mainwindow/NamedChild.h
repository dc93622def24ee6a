// Reaches a window's control the way an accessibility tool does: by its object name.
#pragma once

#include <QObject>
#include <QString>

#include <stdexcept>
#include <string>

namespace hvtest {

// The child of w named name (with index appended when one is given); a missing child ends
// the test with its name instead of a null pointer.
template <class T>
T* Child(const QObject* w, const char* name, int index = -1)
{
    const QString full = index < 0 ? QString::fromLatin1(name) : QString::fromLatin1(name) + QString::number(index);
    T* child = w->findChild<T*>(full);
    if (!child)
        throw std::runtime_error("no child named " + full.toStdString() + " of the expected type");
    return child;
}

} // namespace hvtest
