// Driving the real executable on a virtual X server (tests run under xvfb-run): start it with
// its own home folder, find its windows with xdotool, send keys, read window geometry.
#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTest>

namespace hv::xtest {

inline QString Xdotool(const QStringList& args, int timeoutMs = 30000)
{
    QProcess p;
    p.start("xdotool", args);
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished();
    }
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// Visible windows titled "Harmovia" at least a main window's minimum width: a notice box
// (no audio device here) carries the same title.
inline QStringList MainWindows()
{
    const QString out = Xdotool({"search", "--onlyvisible", "--name", "^Harmovia$"}, 5000);
    QStringList windows;
    for (const QString& id : out.split('\n', Qt::SkipEmptyParts)) {
        for (const QString& line : Xdotool({"getwindowgeometry", "--shell", id}, 5000).split('\n')) {
            if (line.startsWith("WIDTH=") && line.mid(6).toInt() >= 850)
                windows.append(id);
        }
    }
    return windows;
}

inline bool WaitForWindowCount(int count)
{
    for (int i = 0; i < 150; ++i) {
        if (MainWindows().size() == count)
            return true;
        QTest::qWait(100);
    }
    return false;
}

inline QRect Geometry(const QString& window)
{
    QRect r;
    for (const QString& line : Xdotool({"getwindowgeometry", "--shell", window}).split('\n')) {
        const QStringList kv = line.split('=');
        if (kv.size() != 2)
            continue;
        const int v = kv[1].toInt();
        if (kv[0] == "X")
            r.moveLeft(v);
        else if (kv[0] == "Y")
            r.moveTop(v);
        else if (kv[0] == "WIDTH")
            r.setWidth(v);
        else if (kv[0] == "HEIGHT")
            r.setHeight(v);
    }
    return r;
}

inline void Keys(const QString& window, const QString& keys)
{
    Xdotool({"windowfocus", "--sync", window});
    // Keys go where the X focus is: wait until the window has it.
    (void)QTest::qWaitFor([&] { return Xdotool({"getwindowfocus"}).trimmed() == window; }, 3000);
    Xdotool({"key", keys});
}

class Harmovia {
public:
    Harmovia(const QString& executable, const QString& home)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", home);
        env.insert("XDG_DATA_HOME", home + "/.local/share");
        env.insert("XDG_CONFIG_HOME", home + "/.config");
        env.insert("XDG_CACHE_HOME", home + "/.cache");
        env.insert("QT_QPA_PLATFORM", "xcb");
        env.insert("JACK_NO_START_SERVER", "1");
        process.setProcessEnvironment(env);
        process.setProcessChannelMode(QProcess::ForwardedChannels);
        process.start(executable, {});
    }
    ~Harmovia()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished();
        }
    }
    QProcess process;
};

} // namespace hv::xtest
