// The real executable on a 1024 x 768 virtual screen under openbox: the main window, Practice,
// Circle and Circle's revealed key table lie within the screen, and the tool windows cover neither the main
// window's title and menu bar nor each other.
#include "OpenboxSession.h"

namespace {

using namespace openbox;

const QRect kScreen(0, 0, 1024, 768);
// The menu bar's height, at least, below the main window's title bar.
constexpr int kMenuBarHeight = 22;

// The window's frame: its inside grown by the extents the window manager gives it.
QRect Frame(const QString& window)
{
    QProcess p;
    p.start(g_xprop, {"-id", window, "_NET_FRAME_EXTENTS"});
    p.waitForFinished(10000);
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    const QStringList extents = out.mid(out.indexOf('=') + 1).split(',', Qt::SkipEmptyParts);
    const QRect inside = hvx::Geometry(window);
    if (extents.size() != 4)
        return inside;
    return inside.adjusted(-extents[0].trimmed().toInt(), -extents[2].trimmed().toInt(),
                           extents[1].trimmed().toInt(), extents[3].trimmed().toInt());
}

std::string Text(const QRect& r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
}

TEST(SmallScreenOnX, EveryWindowLiesOnTheScreenAndTheMenuBarStaysUncovered)
{
    Session session;
    ToolWindows windows;
    ASSERT_NO_FATAL_FAILURE(OpenBothToolWindows(session, windows));
    const auto& [main, practice, circle] = windows;
    for (const QString& window : {main, practice, circle})
        ASSERT_TRUE(WaitUntilSettled(window));

    const QRect mainFrame = Frame(main);
    const QRect bar(mainFrame.topLeft(),
                    QPoint(mainFrame.right(), hvx::Geometry(main).top() + kMenuBarHeight - 1));
    EXPECT_TRUE(kScreen.contains(mainFrame)) << "main window " << Text(mainFrame);
    for (const QString& tool : {practice, circle}) {
        const QRect frame = Frame(tool);
        EXPECT_TRUE(kScreen.contains(frame)) << "tool window " << Text(frame);
        EXPECT_FALSE(frame.intersects(bar))
            << "tool window " << Text(frame) << " over the menu bar " << Text(bar);
    }
    EXPECT_FALSE(Frame(practice).intersects(Frame(circle)))
        << "the circle " << Text(Frame(circle)) << " over the practice window " << Text(Frame(practice));
}

} // namespace

int main(int argc, char* argv[])
{
    return openbox::Main(argc, argv);
}
