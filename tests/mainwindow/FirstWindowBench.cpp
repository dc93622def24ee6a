// Time from creating the application object to its first main window on screen, with a fresh
// home folder each time (so the settings file is created, as on a first launch) and with the
// file already there (an ordinary launch).
#include "app/App.h"
#include "mainwindow/AppShell.h"
#include "mainwindow/MenuCommands.h"
#include "mainwindow/wMain.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

void UseHome(const QString& path)
{
    const QByteArray home = path.toUtf8();
    setenv("HOME", home.constData(), 1);
    setenv("XDG_DATA_HOME", (home + "/.local/share").constData(), 1);
    setenv("XDG_DOCUMENTS_DIR", (home + "/Documents").constData(), 1);
}

// One launch to the first exposed window; returns its duration in seconds.
double LaunchOnce()
{
    int argc = 1;
    char name[] = "bench_first_window";
    char* argv[] = {name, nullptr};
    QElapsedTimer clock;
    clock.start();
    App app(argc, argv);
    AppShell shell(app.ForShell());
    MenuCommands::Bind(shell);
    app.SetMainWindowFactory([&shell](App&) { return shell.NewMainWindow(); });
    if (!app.Open())
        return -1;
    QWidget* window = app.GetFrontWindow();
    if (!window || !QTest::qWaitForWindowExposed(window))
        return -1;
    const double seconds = clock.nsecsElapsed() / 1e9;
    app.Close();
    return seconds;
}

void BM_TimeToFirstWindow(benchmark::State& state, bool firstLaunch)
{
    QTemporaryDir home;
    UseHome(home.path());
    if (!firstLaunch)
        LaunchOnce();
    for (auto _ : state) {
        QTemporaryDir fresh;
        if (firstLaunch)
            UseHome(fresh.path());
        const double seconds = LaunchOnce();
        if (seconds < 0) {
            state.SkipWithError("the launch did not show a main window");
            return;
        }
        state.SetIterationTime(seconds);
    }
}

} // namespace

BENCHMARK_CAPTURE(BM_TimeToFirstWindow, first_launch, true)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TimeToFirstWindow, with_settings, false)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
