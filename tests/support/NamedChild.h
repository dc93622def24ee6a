// Tests reach a window's controls as an accessibility tool does: by their object names.
#pragma once

#include <QObject>
#include <QString>

#include <stdexcept>
#include <string>

namespace hv::test {

// The child of parent named name (with index appended when one is given); a missing child fails
// the test with its name and type instead of a null pointer.
template <class T>
T* Child(const QObject* parent, const char* name, int index = -1)
{
    const QString full
        = index < 0 ? QString::fromLatin1(name) : QString::fromLatin1(name) + QString::number(index);
    T* child = parent->findChild<T*>(full);
    if (child == nullptr)
        throw std::logic_error("no child named " + full.toStdString() + " of type "
                               + T::staticMetaObject.className());
    return child;
}

} // namespace hv::test
