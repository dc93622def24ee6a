// A key held down as an X11 session delivers it: the press, then every repeat as a release and a
// press that share one time stamp, of which Qt marks some as repeats (isAutoRepeat) and misses
// others (it reads the release before the press has come), then the last release. A press goes
// first to the shortcuts, as the window system's does. Times are the window system's
// milliseconds. A null control means the one with the focus as each event comes, as the window
// system has it.
#pragma once

#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <QWidget>

namespace hv::test {

// Which pairs Qt marks as repeats.
enum class Marks {
    Some, // two of three, as on a busy machine
    None,
};

// Where the window system's key goes: an open popup (a menu, a list) takes it before the focus.
inline QWidget* KeyReceiver(QWidget* to)
{
    if (to)
        return to;
    if (QWidget* popup = QApplication::activePopupWidget())
        return popup->focusWidget() ? popup->focusWidget() : popup;
    if (QWidget* focus = QApplication::focusWidget())
        return focus;
    return QApplication::activeWindow();
}

inline void SendKey(QWidget* to, QEvent::Type type, int key, bool repeat, quint64 at)
{
    to = KeyReceiver(to);
    if (!to)
        return;
    const QString text = key == Qt::Key_Space  ? QStringLiteral(" ")
        : key >= Qt::Key_A && key <= Qt::Key_Z ? QString(QChar(key - Qt::Key_A + 'a'))
                                               : QString();
    const Qt::KeyboardModifiers modifiers = key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier;
    if (type == QEvent::KeyPress
        && qt_sendShortcutOverrideEvent(to, static_cast<ulong>(at), key, modifiers, text, repeat))
        return;
    QKeyEvent event(type, key, modifiers, text, repeat);
    event.setTimestamp(at);
    QApplication::sendEvent(to, &event);
}

// One repeat of a held key: a release and a press at the same moment.
inline void SendRepeat(QWidget* to, int key, quint64 at, bool marked)
{
    SendKey(to, QEvent::KeyRelease, key, marked, at);
    SendKey(to, QEvent::KeyPress, key, marked, at);
}

// The repeats of a held key from the moment `at`, one each 40 ms; returns the moment after the last.
inline quint64 Repeat(QWidget* to, int key, quint64 at, int repeats = 12, Marks marks = Marks::Some)
{
    for (int i = 0; i < repeats; ++i, at += 40)
        SendRepeat(to, key, at, marks == Marks::Some && i % 3 != 1);
    return at;
}

// Presses key on `to` at the moment `at` and repeats it the given number of times (the first
// after 500 ms, then one each 40 ms, as a desktop's defaults have it); the key stays down.
// Returns the moment after the last repeat.
inline quint64 PressAndRepeat(QWidget* to, int key, quint64 at, int repeats = 12, Marks marks = Marks::Some)
{
    SendKey(to, QEvent::KeyPress, key, false, at);
    return Repeat(to, key, at + 500, repeats, marks);
}

// Holds key on `to` from the moment `at` for the given number of repeats; returns the moment
// of the release.
inline quint64 HoldKey(QWidget* to, int key, quint64 at, int repeats = 12, Marks marks = Marks::Some)
{
    at = PressAndRepeat(to, key, at, repeats, marks);
    SendKey(to, QEvent::KeyRelease, key, false, at);
    return at;
}

} // namespace hv::test
