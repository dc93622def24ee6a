// The real executable on a virtual X server (its own, through tests/support/with-x.sh): a FIFO where the kept
// settings key belongs is passed over, and the launch reaches its window in the usual time; a FIFO in place
// of the settings file itself is refused at once, as a damaged file is, and nothing is read from it.
#include "XSession.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString g_executable;

} // namespace

TEST(KeptKeyRealExecutable, AFifoAtTheKeysNameDoesNotHoldUpTheLaunch)
{
    QTemporaryDir home;
    QTemporaryDir runtime;
    ASSERT_TRUE(home.isValid() && runtime.isValid());
    ::chmod(QFile::encodeName(runtime.path()).constData(), 0700);
    const QByteArray savedRuntime = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));

    // The first launch makes the settings file, the second keeps its key.
    for (int i = 0; i < 2; ++i) {
        hvx::LaunchedHarmovia earlier(g_executable, home.path());
        ASSERT_FALSE(earlier.window.isEmpty());
        earlier.Quit();
    }
    const QDir kept(runtime.filePath("harmovia"));
    const QStringList keys = kept.entryList({"*.key"}, QDir::Files);
    ASSERT_FALSE(keys.isEmpty()) << "the earlier launches kept no key";
    for (const QString& key : keys) {
        ASSERT_TRUE(QFile::remove(kept.filePath(key)));
        ASSERT_EQ(::mkfifo(QFile::encodeName(kept.filePath(key)).constData(), 0600), 0);
    }

    QElapsedTimer clock;
    clock.start();
    hvx::LaunchedHarmovia second(g_executable, home.path());
    EXPECT_FALSE(second.window.isEmpty());
    std::printf("launch to the window with a FIFO key: %lld ms\n", static_cast<long long>(clock.elapsed()));
    if (!second.window.isEmpty())
        second.Quit();
    qputenv("XDG_RUNTIME_DIR", savedRuntime);
}

TEST(SettingsFileRealExecutable, AFifoInPlaceOfTheSettingsFileIsRefusedAndNothingIsReadFromIt)
{
    // Alone, the FIFO held up the launch for good; with a writer that holds it open, what the
    // writer sent was read as the settings file.
    for (const bool withWriter : {false, true}) {
        SCOPED_TRACE(withWriter ? "with a writer" : "alone");
        QTemporaryDir home;
        ASSERT_TRUE(home.isValid());
        const QString folder = home.filePath(".local/share/com.Quorvane.Harmovia");
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString path = folder + "/HarmoviaDb.pref";
        const QByteArray name = QFile::encodeName(path);
        ASSERT_EQ(::mkfifo(name.constData(), 0600), 0);
        const QByteArray sent = "SQLite format 3" + QByteArray(4000, '\1');
        int writer = -1;
        if (withWriter) {
            writer = ::open(name.constData(), O_RDWR | O_NONBLOCK);
            ASSERT_GE(writer, 0);
            ASSERT_EQ(::write(writer, sent.constData(), size_t(sent.size())), sent.size());
        }

        QElapsedTimer clock;
        clock.start();
        hvx::Harmovia app(g_executable, home.path(), QProcess::SeparateChannels);
        QString box;
        EXPECT_TRUE(hvx::WaitUntil([&] {
            const QStringList shown = hvx::WindowsTitled(QStringLiteral("^Harmovia$"));
            box = shown.isEmpty() ? QString() : shown.first();
            return !box.isEmpty();
        })) << "no message came";
        std::printf("launch to the message: %lld ms\n", static_cast<long long>(clock.elapsed()));
        EXPECT_TRUE(hvx::MainWindows().isEmpty());
        if (!box.isEmpty())
            hvx::Keys(box, "Return");
        ASSERT_TRUE(app.process.waitForFinished(10000)) << "the launch did not end";
        EXPECT_EQ(app.process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(app.process.exitCode(), 1);
        const QString said = QString::fromUtf8(app.process.readAllStandardError());
        EXPECT_TRUE(said.contains(path)) << said.toStdString();
        EXPECT_TRUE(said.contains("a named pipe (FIFO), not a regular file")) << said.toStdString();

        // Left as it was: still a FIFO, with all that its writer sent still in it.
        struct stat info { };
        ASSERT_EQ(::lstat(name.constData(), &info), 0);
        EXPECT_TRUE(S_ISFIFO(info.st_mode));
        if (writer >= 0) {
            QByteArray left(sent.size() + 1, '\0');
            EXPECT_EQ(::read(writer, left.data(), size_t(left.size())), sent.size());
            EXPECT_EQ(left.left(sent.size()), sent);
            ::close(writer);
        }
    }
}

int main(int argc, char* argv[])
{
    return hvx::RunTests(argc, argv, g_executable);
}
