// The real executable, built with its update site root on this test's loopback server, on a
// virtual X server (run under xvfb-run) with an empty home folder: the launch check asks for
// the version file and, finding the same version, says nothing; Help > Check for update...
// asks again and, for a newer version, opens the window "Update" with the release notes, which
// Ctrl+W closes.
#include "TestHttpServer.h"
#include "XSession.h"

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace hv::xtest;

namespace {

QString g_executable;
quint16 g_port = 0;

// Visible windows with exactly this title.
QStringList Windows(const QString& title)
{
    return Xdotool({"search", "--onlyvisible", "--name", '^' + title + '$'}).split('\n', Qt::SkipEmptyParts);
}

template <typename Condition>
bool WaitFor(Condition condition, int timeoutMs = 20000)
{
    for (int waited = 0; waited < timeoutMs; waited += 100) {
        if (condition())
            return true;
        QTest::qWait(100);
    }
    return condition();
}

} // namespace

TEST(UpdateRealExecutable, MenuCheckOpensTheUpdateWindowWithTheNotes)
{
    TestHttpServer server;
    ASSERT_TRUE(server.Listen(g_port)) << "port " << g_port << " is taken";
    server.Set("/hvupdate/HVversion.txt", TestHttpServer::Ok("1.0%pkg/Harmovia-1.0.deb%win/Setup.exe"));
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());

    Harmovia running(g_executable, home.path());
    QProcess& app = running.process;

    // The launch check of a new settings file (automatic checks on) finds the same version.
    ASSERT_TRUE(WaitFor([&] { return server.requests.contains("/hvupdate/HVversion.txt"); }))
        << "the launch check asked for nothing";
    ASSERT_TRUE(WaitFor([] { return !MainWindows().isEmpty(); })) << "no main window";
    QTest::qWait(500);
    EXPECT_TRUE(Windows("Update").isEmpty()) << "the same version was offered";

    server.Set("/hvupdate/HVversion.txt", TestHttpServer::Ok("99.1%pkg/Harmovia-99.1.deb%win/Setup.exe\n"));
    server.Set("/hvupdate/HVversion991.rtf",
               TestHttpServer::Ok("{\\rtf1\\ansi{\\fonttbl{\\f0 Helvetica;}}\\f0\\fs48 Release notes of 99.1\\par "
                                  "WWWWWWWWWW MMMMMMMMMM\\par WWWWWWWWWW MMMMMMMMMM}"));
    const QString main = MainWindows().first();
    const QRect g = Geometry(main);
    // Help is the fourth menu of the bar; Check for update... its second item.
    Xdotool({"mousemove", "--sync", QString::number(g.x() + 140), QString::number(g.y() + 10)});
    Xdotool({"click", "1"});
    QTest::qWait(500);
    Xdotool({"key", "Down", "Down", "Return"});

    ASSERT_TRUE(WaitFor([&] { return server.requests.contains("/hvupdate/HVversion991.rtf"); }))
        << "requests: " << server.requests.join(", ").toStdString();
    EXPECT_EQ(server.requests.count("/hvupdate/HVversion.txt"), 2);
    ASSERT_TRUE(WaitFor([] { return !Windows("Update").isEmpty(); })) << "no update window";
    const QRect u = Geometry(Windows("Update").first());
    EXPECT_EQ(u.size(), QSize(460, 430));

    // The notes area comes to hold dark text on its white ground.
    auto darkPixelsOfNotes = [&u] {
        const QImage shot = QGuiApplication::primaryScreen()->grabWindow(0, u.x() + 20, u.y() + 46, 400, 280).toImage();
        int dark = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                dark += qGray(shot.pixel(x, y)) < 100;
        return dark;
    };
    EXPECT_TRUE(WaitFor([&] { return darkPixelsOfNotes() > 200; }, 5000)) << "the notes area shows no text";

    // Ctrl+W closes the update window, not the main window behind it.
    Xdotool({"windowfocus", "--sync", Windows("Update").first()});
    QTest::qWait(200);
    Xdotool({"key", "ctrl+w"});
    EXPECT_TRUE(WaitFor([] { return Windows("Update").isEmpty(); }, 5000)) << "Ctrl+W left the update window open";
    EXPECT_EQ(Windows("Harmovia", 850).size(), 1);

    Xdotool({"windowfocus", "--sync", main});
    Xdotool({"key", "ctrl+q"});
    ASSERT_TRUE(app.waitForFinished(15000)) << "Ctrl+Q did not quit";
    EXPECT_EQ(app.exitCode(), 0);
}

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "xcb");
    QGuiApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    if (argc < 3) {
        fprintf(stderr, "usage: %s <harmovia built for a loopback update site> <port>\n", argv[0]);
        return 2;
    }
    g_executable = QString::fromLocal8Bit(argv[1]);
    g_port = quint16(QString::fromLocal8Bit(argv[2]).toUInt());
    return RUN_ALL_TESTS();
}
