// Tests reach a window's controls as an accessibility tool does: by their object names.
#pragma once

#include <QObject>
#include <QString>

#include <stdexcept>
#include <string>

namespace hv::test {

// The child of parent named name; a missing one fails the test with its name.
template <class T>
T* Child(const QObject* parent, const char* name) {
    T* child = parent->findChild<T*>(QLatin1String(name));
    if (child == nullptr)
        throw std::logic_error(std::string("no child named ") + name + " of type " + T::staticMetaObject.className());
    return child;
}

} // namespace hv::test
