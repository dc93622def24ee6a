// The real executable's start, as a user sees it: from launch to its main window being mapped
// on an X display (a virtual one of the benchmark's own when none is set), with the settings
// file already there from an earlier launch. startup_probe launches and waits for MapNotify.
#include "../support/OwnXServer.h"

#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <optional>
#include <vector>

namespace {

// VMPK with FluidSynth took 701 ms to its window on the reference machine; the goal is half.
constexpr double kGoalMs = 350.0;

// Launches the executable once through the probe; the milliseconds to its window, -1 if none.
double LaunchOnce(const QProcessEnvironment& env)
{
    QProcess probe;
    probe.setProcessEnvironment(env);
    probe.start(HV_STARTUP_PROBE, {HV_EXECUTABLE});
    if (!probe.waitForFinished(60000))
        return -1;
    const QString out = QString::fromUtf8(probe.readAllStandardOutput()).trimmed();
    return out.startsWith("map_ms=") ? out.mid(7).toDouble() : -1;
}

void BM_StartToMainWindowMapped(benchmark::State& state)
{
    QTemporaryDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", home.path());
    env.insert("XDG_DATA_HOME", home.path() + "/.local/share");
    env.insert("XDG_CONFIG_HOME", home.path() + "/.config");
    env.insert("JACK_NO_START_SERVER", "1");
    env.remove("QT_QPA_PLATFORM");

    std::optional<OwnXServer> x;
    if (env.value("DISPLAY").isEmpty()) {
        x.emplace();
        if (x->Display().isEmpty()) {
            state.SkipWithError("no X display, and the benchmark's X server did not start");
            return;
        }
        env.insert("DISPLAY", x->Display());
    }
    // The first launch creates the settings file; the measured ones open it.
    if (LaunchOnce(env) < 0) {
        state.SkipWithError("the executable showed no window");
        return;
    }
    std::vector<double> ms;
    for (auto _ : state) {
        const double one = LaunchOnce(env);
        if (one < 0) {
            state.SkipWithError("the executable showed no window");
            break;
        }
        ms.push_back(one);
        state.SetIterationTime(one / 1000);
    }
    x.reset();
    if (ms.empty())
        return;
    std::sort(ms.begin(), ms.end());
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["goal_ms"] = kGoalMs;
}
BENCHMARK(BM_StartToMainWindowMapped)->Iterations(7)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
