// Time from the quit command (Ctrl+Q in the main window) to the end of the real executable's
// process, on a virtual X server of its own: with sound and MIDI through a JACK server of its
// own, and with no sound server at all. Goal: well under a second.
#include "PrivateJackServer.h"

#include "../support/OwnXServer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <unistd.h>

namespace {

QString g_display;

QString Xdotool(const QStringList& args)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", g_display);
    p.setProcessEnvironment(env);
    p.start("xdotool", args);
    if (!p.waitForFinished(30000))
        p.kill();
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// The main window: titled "Harmovia" and as wide as one (a notice box has the same title).
QString MainWindow()
{
    for (int i = 0; i < 300; ++i) {
        for (const QString& id :
             Xdotool({"search", "--onlyvisible", "--name", "^Harmovia$"}).split('\n', Qt::SkipEmptyParts)) {
            for (const QString& line : Xdotool({"getwindowgeometry", "--shell", id}).split('\n')) {
                if (line.startsWith("WIDTH=") && line.mid(6).toInt() >= 850)
                    return id;
            }
        }
        QThread::msleep(100);
    }
    return {};
}

// One launch and quit; the milliseconds from Ctrl+Q to the process's end, or -1.
double QuitOnce(const QString& jackServer)
{
    QTemporaryDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", home.path());
    env.insert("XDG_DATA_HOME", home.path() + "/.local/share");
    env.insert("XDG_CONFIG_HOME", home.path() + "/.config");
    env.insert("DISPLAY", g_display);
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.insert("JACK_DEFAULT_SERVER", jackServer);
    QProcess app;
    app.setProcessEnvironment(env);
    app.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    app.start(HV_HARMOVIA_EXECUTABLE, {});
    const QString window = MainWindow();
    if (window.isEmpty()) {
        app.kill();
        app.waitForFinished();
        return -1;
    }
    QThread::msleep(500); // sound and MIDI up, the window idle
    Xdotool({"windowfocus", "--sync", window});
    QElapsedTimer clock;
    clock.start();
    Xdotool({"key", "ctrl+q"});
    if (!app.waitForFinished(10000)) {
        app.kill();
        app.waitForFinished();
        return -1;
    }
    return clock.nsecsElapsed() / 1e6;
}

void BM_QuitToProcessExit(benchmark::State& state, bool withJack)
{
    PrivateJackServer jackd(QStringLiteral("hvquit_%1").arg(getpid()));
    if (withJack && !jackd.Start()) {
        state.SkipWithError("jackd could not be started");
        return;
    }
    std::vector<double> ms;
    for (auto _ : state) {
        const double t = QuitOnce(withJack ? jackd.Name() : QStringLiteral("hv_no_such_server"));
        if (t < 0) {
            state.SkipWithError("no main window, or the process did not end");
            return;
        }
        ms.push_back(t);
    }
    std::sort(ms.begin(), ms.end());
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["worst_ms"] = ms.back();
    state.SetLabel("goal: well under 1000 ms (includes about 10 ms for xdotool to send the key)");
}
BENCHMARK_CAPTURE(BM_QuitToProcessExit, jack_sound_and_midi, true)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_QuitToProcessExit, no_sound_server, false)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const OwnXServer x;
    if (x.Display().isEmpty()) {
        std::fprintf(stderr, "bench_quit_time: the benchmark's X server did not start\n");
        return 0;
    }
    g_display = x.Display();

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
