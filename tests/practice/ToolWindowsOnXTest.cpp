// The real executable on a virtual X server under a real window manager (openbox, which ignores
// a tool window that names no owner): the practice and circle windows stay above the main
// window when it is activated and raised, open apart from each other, and Ctrl+W in each closes
// only that window while the main window and the process stay.
#include "XSession.h"

#include <QTemporaryDir>

namespace {

QString g_executable;
QString g_openbox;
QString g_xprop;

QStringList Titled(const char* title)
{
    return hvx::WindowsTitled(QString::fromLatin1(title));
}

QString RootProperty(const char* name)
{
    QProcess p;
    p.start(g_xprop, {"-root", QString::fromLatin1(name)});
    p.waitForFinished(10000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Client windows bottom to top, as the window manager stacks them.
QList<qulonglong> Stacking()
{
    QList<qulonglong> ids;
    const QString out = RootProperty("_NET_CLIENT_LIST_STACKING");
    for (const QString& id : out.mid(out.indexOf('#') + 1).split(',', Qt::SkipEmptyParts))
        ids << id.trimmed().toULongLong(nullptr, 16);
    return ids;
}

bool Above(const QString& upper, const QString& lower)
{
    const QList<qulonglong> ids = Stacking();
    const qsizetype u = ids.indexOf(upper.toULongLong());
    const qsizetype l = ids.indexOf(lower.toULongLong());
    return u >= 0 && l >= 0 && u > l;
}

// Tools is the menu bar's third menu: Practice its first item, Circle its second.
bool OpenTool(const QString& main, const char* title, int item)
{
    QStringList keys{"Right", "Right"};
    for (int i = 0; i < item; ++i)
        keys << "Down";
    keys << "Return";
    return hvx::ChooseFromMenu(main, keys, [title] { return Titled(title).size() == 1; });
}

// The window manager, stopped by its own process when the test ends.
struct WindowManager {
    WindowManager()
    {
        process.start(g_openbox, {});
        process.waitForStarted(10000);
        // Managing once it has announced itself on the root window.
        managing
            = hvx::WaitUntil([] { return RootProperty("_NET_SUPPORTING_WM_CHECK").contains("window id"); });
    }
    ~WindowManager()
    {
        process.kill();
        process.waitForFinished();
    }
    QProcess process;
    bool managing = false;
};

TEST(ToolWindowsOnX, StayAboveTheMainWindowOpenApartAndCloseWithCtrlW)
{
    WindowManager manager;
    ASSERT_TRUE(manager.managing) << "openbox did not start";
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    hvx::LaunchedHarmovia launched(g_executable, home.path());
    ASSERT_FALSE(launched.window.isEmpty());
    const QString main = launched.window;
    ASSERT_TRUE(OpenTool(main, "^Practice$", 1)) << "Tools > Practice opened no window";
    ASSERT_TRUE(OpenTool(main, "^Circle$", 2)) << "Tools > Circle opened no window";
    const QString practice = Titled("^Practice$").first();
    const QString circle = Titled("^Circle$").first();
    EXPECT_FALSE(hvx::Geometry(practice).intersects(hvx::Geometry(circle)))
        << "the circle opened over the practice window";

    // A click on the main window activates and raises it: the tool windows stay above.
    hvx::Xdotool({"windowactivate", "--sync", main});
    hvx::Xdotool({"windowraise", main});
    EXPECT_TRUE(hvx::WaitUntil([&] { return Above(practice, main) && Above(circle, main); }))
        << "a tool window went behind the main window";

    hvx::Keys(practice, "ctrl+w");
    EXPECT_TRUE(hvx::WaitUntil([] { return Titled("^Practice$").isEmpty(); }))
        << "Ctrl+W left the practice window open";
    hvx::Keys(circle, "ctrl+w");
    EXPECT_TRUE(hvx::WaitUntil([] { return Titled("^Circle$").isEmpty(); }))
        << "Ctrl+W left the circle window open";
    QTest::qWait(500);
    EXPECT_EQ(hvx::MainWindows().size(), 1) << "the main window closed";
    EXPECT_EQ(launched.app.process.state(), QProcess::Running) << "the program quit";

    launched.Quit();
}

// Ten times closed and opened again, each tool window comes back exactly where it was.
TEST(ToolWindowsOnX, ReopenWhereTheyClosedToThePixel)
{
    WindowManager manager;
    ASSERT_TRUE(manager.managing) << "openbox did not start";
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    hvx::LaunchedHarmovia launched(g_executable, home.path());
    ASSERT_FALSE(launched.window.isEmpty());
    const QString main = launched.window;
    struct Tool {
        const char* title;
        int item;
    };
    for (const Tool tool : {Tool{"^Practice$", 1}, Tool{"^Circle$", 2}}) {
        ASSERT_TRUE(OpenTool(main, tool.title, tool.item)) << tool.title;
        QString window = Titled(tool.title).first();
        // Moved by the user to a place of its own first.
        hvx::Xdotool({"windowmove", "--sync", window, "300", "260"});
        ASSERT_TRUE(hvx::WaitUntil([&] { return hvx::Geometry(window).topLeft() != QPoint(); }));
        QTest::qWait(300);
        const QRect first = hvx::Geometry(window);
        for (int cycle = 1; cycle <= 10; ++cycle) {
            hvx::Keys(window, "ctrl+w");
            ASSERT_TRUE(hvx::WaitUntil([&] { return Titled(tool.title).isEmpty(); })) << tool.title;
            ASSERT_TRUE(OpenTool(main, tool.title, tool.item)) << tool.title << " cycle " << cycle;
            window = Titled(tool.title).first();
            EXPECT_TRUE(hvx::WaitUntil([&] { return hvx::Geometry(window).topLeft() == first.topLeft(); }))
                << tool.title << " cycle " << cycle << ": at " << hvx::Geometry(window).x() << ","
                << hvx::Geometry(window).y() << " instead of " << first.x() << "," << first.y();
        }
        hvx::Keys(window, "ctrl+w");
        ASSERT_TRUE(hvx::WaitUntil([&] { return Titled(tool.title).isEmpty(); }));
    }
    launched.Quit();
}

} // namespace

int main(int argc, char* argv[])
{
    // The executable, then the window manager and xprop.
    if (argc >= 4) {
        g_openbox = QString::fromLocal8Bit(argv[2]);
        g_xprop = QString::fromLocal8Bit(argv[3]);
        argc = 2;
    }
    return hvx::RunTests(argc, argv, g_executable);
}
