// One running instance a settings folder: a later launch of the real executable hands its
// request over and ends with status 0, while the running application opens a new window.
#include "app/SingleInstance.h"

#include "AppFixture.h"

#include "platform/HVStrings.h"
#include "support/Eventually.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTest>

#include <csignal>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

class SingleInstanceTest : public AppTest {
protected:
    std::unique_ptr<App> MakeMainApp()
    {
        auto app = MakeApp();
        app->SetMainWindowFactory([](App&) {
            auto* w = new QWidget(nullptr, Qt::Window);
            w->setWindowTitle(HVStrings::kMainWindowTitle());
            w->resize(850, 590);
            return w;
        });
        return app;
    }

    // The real executable with this test's home; it inherits the runtime folder.
    static int SecondLaunch()
    {
        QProcess second;
        second.setProcessChannelMode(QProcess::ForwardedChannels);
        second.start(QStringLiteral(HV_HARMOVIA_EXECUTABLE), {});
        if (!second.waitForStarted())
            return -1;
        // The running instance answers from its event loop, which must run meanwhile.
        for (int i = 0; i < 300 && second.state() != QProcess::NotRunning; ++i)
            QTest::qWait(100);
        if (second.state() != QProcess::NotRunning) {
            second.kill();
            second.waitForFinished();
            return -2;
        }
        return second.exitStatus() == QProcess::NormalExit ? second.exitCode() : -3;
    }

    static bool Connectable(const QString& path)
    {
        QLocalSocket socket;
        socket.connectToServer(path);
        return socket.waitForConnected(1000);
    }
};

TEST_F(SingleInstanceTest, ASecondLaunchHandsOverAndEndsWhileTheFirstOpensAWindowInFront)
{
    auto app = MakeMainApp();
    DialogAnswerer answerer;
    ASSERT_FALSE(app->HandOverToRunningInstance());
    ASSERT_TRUE(app->Open());
    QWidget* first = app->GetFrontWindow();
    ASSERT_NE(first, nullptr);
    app->ZQDB().close(); // the file is compared below; the second launch must not touch it
    const QByteArray before = [] {
        QFile f(DB_HV::DBPath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();

    EXPECT_EQ(SecondLaunch(), 0);
    ASSERT_EVENTUALLY_EQ(app->MainWindowCount(), 2);
    QWidget* second = app->GetFrontWindow();
    EXPECT_NE(second, first);
    EXPECT_EQ(second->pos(), first->pos() + QPoint(22, 22));
    EXPECT_TRUE(answerer.texts.isEmpty()) << answerer.texts.join(u'|').toStdString();
    QFile f(DB_HV::DBPath());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
}

TEST_F(SingleInstanceTest, ASocketLeftByAnInstanceThatDiedIsReplacedAndAQuitRemovesIt)
{
    const QString path = hv::InstanceSocketPath(DB_HV::DBFolder());
    ASSERT_FALSE(path.isEmpty());
    // A socket file that nobody listens on, as a killed instance leaves it.
    {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray name = QFile::encodeName(path);
        ASSERT_LT(static_cast<std::size_t>(name.size()), sizeof(address.sun_path));
        std::copy(name.begin(), name.end(), address.sun_path);
        ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
        ::close(fd);
    }
    ASSERT_TRUE(QFileInfo::exists(path));
    ASSERT_FALSE(Connectable(path));

    auto app = MakeMainApp();
    EXPECT_FALSE(app->HandOverToRunningInstance());
    EXPECT_TRUE(Connectable(path));
    ASSERT_TRUE(app->Open());
    app->Close();
    EXPECT_FALSE(QFileInfo::exists(path));
}

// An instance that holds the socket but cannot answer (stopped here; hung alike): the next launch
// waits for it a few seconds at most, says which process does not answer and what to do, and
// ends with an error status instead of ending with no window.
TEST_F(SingleInstanceTest, ALaunchHandedToAStoppedInstanceSaysSoAndEndsWithAnErrorWithinTheBound)
{
    const QString path = hv::InstanceSocketPath(DB_HV::DBFolder());
    QProcess first;
    first.setProcessChannelMode(QProcess::ForwardedChannels);
    first.start(QStringLiteral(HV_HARMOVIA_EXECUTABLE), {});
    ASSERT_TRUE(first.waitForStarted());
    const auto endFirst = qScopeGuard([&] {
        ::kill(pid_t(first.processId()), SIGCONT);
        first.kill();
        first.waitForFinished();
    });
    ASSERT_EVENTUALLY_TRUE(Connectable(path));
    ASSERT_EQ(::kill(pid_t(first.processId()), SIGSTOP), 0);

    auto app = MakeMainApp();
    DialogAnswerer answerer;
    QElapsedTimer launch;
    launch.start();
    const int status = app->Run();
    const qint64 tookMs = launch.elapsed();

    EXPECT_NE(status, 0);
    EXPECT_LE(tookMs, SingleInstance::kAnswerMs + 2000);
    EXPECT_EQ(app->MainWindowCount(), 0);
    ASSERT_EQ(answerer.texts.size(), 1) << answerer.texts.join(u'|').toStdString();
    EXPECT_TRUE(answerer.texts.first().contains(QString::number(first.processId())))
        << answerer.texts.first().toStdString();
}

TEST(InstanceSocketPath, EachSettingsFolderHasItsOwnShortSocketInTheRuntimeFolder)
{
    const QString a = hv::InstanceSocketPath("/tmp/home-a/.local/share/com.Quorvane.Harmovia");
    const QString b = hv::InstanceSocketPath("/tmp/home-b/.local/share/com.Quorvane.Harmovia");
    EXPECT_NE(a, b);
    EXPECT_EQ(a, hv::InstanceSocketPath("/tmp/home-a/.local/share/com.Quorvane.Harmovia/"));
    EXPECT_TRUE(a.startsWith(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) + "/"));
    EXPECT_LT(QFile::encodeName(a).size(), 100) << "Unix socket paths are short";
}

TEST(SingleInstanceRequests, OnlyTheOneRequestOpensAWindowAndAQuittingInstanceRefusesIt)
{
    // Peers are driven from this thread without blocking: the instance answers in its loop.
    const QString path
        = QDir::tempPath() + "/hv-instance-" + QString::number(QCoreApplication::applicationPid());
    int argc = 1;
    char arg0[] = "test";
    char* argv[] = {arg0, nullptr};
    QCoreApplication core(argc, argv);
    SingleInstance instance(path);
    ASSERT_EQ(instance.Claim(), SingleInstance::Role::Running);
    int requests = 0;
    QObject::connect(&instance, &SingleInstance::NewWindowRequested, [&requests] { ++requests; });

    // Sends the bytes, then the confirmation once an answer came, as a launch does; returns the
    // answer.
    const auto send = [&path](const QByteArray& bytes, const QByteArray& confirmation = "go\n") {
        QLocalSocket peer;
        peer.connectToServer(path);
        EXPECT_TRUE(peer.waitForConnected(1000));
        peer.write(bytes);
        peer.flush();
        QByteArray answer;
        for (int i = 0; i < 1000 && !answer.endsWith('\n') && peer.state() == QLocalSocket::ConnectedState;
             ++i) {
            QTest::qWait(10);
            answer += peer.readAll();
        }
        answer += peer.readAll();
        if (answer == "ok\n" && !confirmation.isEmpty()) {
            peer.write(confirmation);
            peer.flush();
            for (int i = 0; i < 1000 && peer.state() == QLocalSocket::ConnectedState; ++i)
                QTest::qWait(10);
        }
        return answer;
    };
    EXPECT_EQ(send("new\n"), "ok\n");
    EXPECT_EQ(requests, 1);
    EXPECT_EQ(send("delete everything\n"), "no\n");
    EXPECT_EQ(send(QByteArray(200, 'x')), "");
    EXPECT_EQ(requests, 1);
    // Taken but not confirmed (the launch went, or confirmed something else): nothing opens.
    EXPECT_EQ(send("new\n", ""), "ok\n");
    EXPECT_EQ(send("new\n", "new\n"), "ok\n");
    EXPECT_EQ(requests, 1);

    // A launch that gave up on an instance that did not run (here: whose loop did not run) and
    // closed its end: once the instance runs, its request is dropped, and a later one is taken.
    {
        QLocalSocket abandoned;
        abandoned.connectToServer(path);
        ASSERT_TRUE(abandoned.waitForConnected(1000));
        abandoned.write("new\n");
        ASSERT_TRUE(abandoned.waitForBytesWritten(1000));
        abandoned.abort();
    }
    EXPECT_EQ(send("new\n"), "ok\n");
    EXPECT_EQ(requests, 2);

    instance.StopAccepting();
    EXPECT_EQ(send("new\n"), "no\n");
    EXPECT_EQ(requests, 2);
}

} // namespace
