// Driving the real executable on a virtual X server (the test runs on one of its own,
// tests/support/with-x.sh): starting it in its own home folder, finding its windows with xdotool, typing into
// them and taking their pixels from the screen.
#pragma once

#include "WatchedCases.h"

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QRect>
#include <QScreen>
#include <QStringList>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

namespace hvx {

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

inline QRect Geometry(const QString& window)
{
    QRect r;
    for (const QString& line : Xdotool({"getwindowgeometry", "--shell", window}, 5000).split('\n')) {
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

// Visible windows whose whole title matches the pattern and that are at least minWidth wide.
inline QStringList WindowsTitled(const QString& pattern, int minWidth = 0)
{
    QStringList windows;
    const QString out = Xdotool({"search", "--onlyvisible", "--name", pattern}, 5000);
    for (const QString& id : out.split('\n', Qt::SkipEmptyParts)) {
        if (Geometry(id).width() >= minWidth)
            windows.append(id);
    }
    return windows;
}

// The scale factor the program runs at (HV_TEST_SCALE), 1 when none is given.
inline double ProgramScale()
{
    bool ok = false;
    const double scale = qEnvironmentVariable("HV_TEST_SCALE").toDouble(&ok);
    return ok && scale > 0 ? scale : 1.0;
}

// Polls for up to 15 seconds.
inline bool WaitUntil(const std::function<bool()>& condition)
{
    for (int i = 0; i < 150; ++i) {
        if (condition())
            return true;
        QTest::qWait(100);
    }
    return false;
}

// Visible main windows: titled "Harmovia" and at least 700 wide (a notice box carries the same
// title; a main window is 850 wide, or as wide as an 800-pixel screen leaves it).
inline QStringList MainWindows()
{
    return WindowsTitled(QStringLiteral("^Harmovia$"), 700);
}

inline bool WaitForWindowCount(int count)
{
    return WaitUntil([count] { return MainWindows().size() == count; });
}

// The window that has the X input focus.
inline QString FocusedWindow()
{
    return Xdotool({"getwindowfocus"});
}

inline void Keys(const QString& window, const QString& keys)
{
    Xdotool({"windowfocus", "--sync", window});
    // Keys go where the X focus is: wait until the window has it.
    (void)QTest::qWaitFor([&] { return FocusedWindow() == window; }, 10000);
    Xdotool({"key", keys});
}

// Opens the menu bar with Alt and walks it with the keys, until opened() holds: a key sent while
// the window is still settling can be lost, so a walk that opened nothing is tried again (three
// times at most, Escape first to close a half-open menu). Each lost walk waits out the 12 s below:
// on two busy processors the first walk after a launch was lost at times, two to four a test
// (the tool windows' test took 48 to 69 s then, against 18 to 26 s with none lost).
inline bool ChooseFromMenu(const QString& window, const QStringList& keys,
                           const std::function<bool()>& opened)
{
    for (int attempt = 0; attempt < 3; ++attempt) {
        // To the window itself: an Escape that reached a tool window come late would close it.
        if (attempt > 0) {
            Keys(window, "Escape");
            Keys(window, "Escape");
        }
        Keys(window, "alt");
        Xdotool(QStringList{"key", "--delay", "100"} + keys);
        // Long enough for a window's first build under the sanitizers on a loaded machine: a
        // retry's Escape would close a window that came late.
        if (QTest::qWaitFor(opened, 12000))
            return true;
        std::printf("the menu walk %s opened nothing within 12 s\n", qPrintable(keys.join(' ')));
    }
    return false;
}

inline QImage Shot(const QRect& area)
{
    return QGuiApplication::primaryScreen()
        ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
        .toImage();
}

// The application, started on the X server with its own home folder; killed if still running.
// Its output goes to the test's own unless kept for reading (SeparateChannels).
class Harmovia {
public:
    Harmovia(const QString& executable, const QString& home,
             QProcess::ProcessChannelMode channels = QProcess::ForwardedChannels)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", home);
        env.insert("XDG_DATA_HOME", home + "/.local/share");
        env.insert("XDG_CONFIG_HOME", home + "/.config");
        env.insert("XDG_CACHE_HOME", home + "/.cache");
        env.insert("QT_QPA_PLATFORM", "xcb");
        env.insert("JACK_NO_START_SERVER", "1");
        // The scale the test runs the program at (Qt's own scale factor); the test itself runs
        // unscaled, in the X server's pixels.
        if (const QString scale = env.value("HV_TEST_SCALE"); !scale.isEmpty())
            env.insert("QT_SCALE_FACTOR", scale);
        process.setProcessEnvironment(env);
        process.setProcessChannelMode(channels);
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

// The application started in its own home folder, once its first main window is up: window is
// that window (empty, with the test failed, when none came).
struct LaunchedHarmovia {
    LaunchedHarmovia(const QString& executable, const QString& home) : app(executable, home)
    {
        if (WaitForWindowCount(1))
            window = MainWindows().first();
        else
            ADD_FAILURE() << "no main window appeared";
        if (!window.isEmpty())
            CloseSoundNotice();
    }
    // Without an audio output (as here, with no sound server) the application says so in a
    // notice a moment after its window shows, and the window manager gives the notice the focus:
    // keys sent to the window meanwhile reach the notice (a menu walk was lost after each launch,
    // and waited out its 12 s). It is closed as a user closes it, once it has come; where sound
    // opens, none comes and the wait ends at its deadline.
    void CloseSoundNotice()
    {
        const auto notices
            = [] { return WindowsTitled(QStringLiteral("^Harmovia$")).size() - MainWindows().size(); };
        if (!QTest::qWaitFor([&] { return notices() > 0; }, 10000))
            return;
        const QStringList all = WindowsTitled(QStringLiteral("^Harmovia$"));
        for (const QString& id : all)
            if (!MainWindows().contains(id))
                Keys(id, "Return");
        if (!QTest::qWaitFor([&] { return notices() == 0; }, 10000))
            ADD_FAILURE() << "the launch's notice did not close";
    }
    // Ctrl+Q, and the process ends normally with status 0.
    void Quit()
    {
        Keys(window, "ctrl+q");
        ASSERT_TRUE(app.process.waitForFinished(15000)) << "Ctrl+Q did not quit";
        EXPECT_EQ(app.process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(app.process.exitCode(), 0);
    }
    Harmovia app;
    QString window;
};

// The test program's main: a GUI application on the X server (a QApplication where the test
// makes widgets of its own) and the executable to drive, given as the first argument.
template <class Application = QGuiApplication>
int RunTests(int argc, char* argv[], QString& executable)
{
    hv::test::WatchCases();
    qputenv("QT_QPA_PLATFORM", "xcb");
    Application app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    if (argc < 2) {
        fprintf(stderr, "usage: %s <harmovia>\n", argv[0]);
        return 2;
    }
    executable = QString::fromLocal8Bit(argv[1]);
    return RUN_ALL_TESTS();
}

} // namespace hvx
