// A key held down as an X11 session delivers it to a widget: the press, then every repeat as a
// release and a press that share one time stamp, of which Qt marks some as repeats
// (isAutoRepeat) and misses others (it reads the release before the press has come), then the
// last release. Times are the window system's milliseconds.
#pragma once

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace hv::test {

inline void SendKey(QWidget* to, QEvent::Type type, int key, bool repeat, quint64 at)
{
    const QString text = key == Qt::Key_Space ? QStringLiteral(" ") : QString();
    const Qt::KeyboardModifiers modifiers = key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier;
    QKeyEvent event(type, key, modifiers, text, repeat);
    event.setTimestamp(at);
    QApplication::sendEvent(to, &event);
}

// Holds key on to from the moment at for the given number of repeats (the first after 500 ms,
// then one each 40 ms, as a desktop's defaults have it); returns the moment of the release.
inline quint64 HoldKey(QWidget* to, int key, quint64 at, int repeats = 12)
{
    SendKey(to, QEvent::KeyPress, key, false, at);
    at += 500;
    for (int i = 0; i < repeats; ++i, at += 40) {
        const bool marked = i % 3 != 1;
        SendKey(to, QEvent::KeyRelease, key, marked, at);
        SendKey(to, QEvent::KeyPress, key, marked, at);
    }
    SendKey(to, QEvent::KeyRelease, key, false, at);
    return at;
}

} // namespace hv::test
