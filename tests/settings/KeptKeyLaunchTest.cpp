// The real executable on a virtual X server (run under xvfb-run): a FIFO where the kept settings
// key belongs is passed over, and the launch reaches its window in the usual time.
#include "XSession.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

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

int main(int argc, char* argv[])
{
    return hvx::RunTests(argc, argv, g_executable);
}
