// MIDI note-on to the key lit on screen, as a player sees it: the real executable under a JACK
// server and a virtual X server of the benchmark's own, measured by note_pixel_probe from the
// JACK cycle that carries the note-on to the key's pixels changed on the X server.
// Goal: a median within one JACK period plus 1 ms.
#include "../sound/PrivateJackServer.h"
#include "../support/OwnXServer.h"

#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <unistd.h>

namespace {

void BM_NoteOnToPixels(benchmark::State& state)
{
    const OwnXServer x;
    if (x.Display().isEmpty()) {
        state.SkipWithError("the benchmark's X server did not start");
        return;
    }
    PrivateJackServer jackd(QStringLiteral("hvpixel_%1").arg(getpid()));
    if (!jackd.Start()) {
        state.SkipWithError("jackd could not be started");
        return;
    }
    QTemporaryDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", x.Display());
    env.insert("HOME", home.path());
    env.insert("XDG_DATA_HOME", home.path() + "/.local/share");
    env.insert("XDG_CONFIG_HOME", home.path() + "/.config");
    env.insert("JACK_DEFAULT_SERVER", jackd.Name());
    env.insert("JACK_NO_START_SERVER", "1");
    env.remove("QT_QPA_PLATFORM");
    QString line;
    for (auto _ : state) {
        QProcess probe;
        probe.setProcessEnvironment(env);
        probe.start(HV_NOTE_PIXEL_PROBE,
                    {"--notes", QString::number(state.range(0)), "--title", "Harmovia", HV_EXECUTABLE});
        if (!probe.waitForFinished(300000)) {
            probe.kill();
            probe.waitForFinished();
        }
        line = QString::fromUtf8(probe.readAllStandardOutput()).trimmed();
    }
    double median = -1, p99 = -1, period = 0;
    for (const QString& field : line.split(' ')) {
        const QStringList kv = field.split('=');
        if (kv.size() != 2)
            continue;
        if (kv[0] == "median_ms")
            median = kv[1].toDouble();
        else if (kv[0] == "p99_ms")
            p99 = kv[1].toDouble();
        else if (kv[0] == "period_ms")
            period = kv[1].toDouble();
    }
    if (median < 0) {
        state.SkipWithError("the key never lit (no window, no MIDI input port, or no change on screen)");
        return;
    }
    state.counters["median_ms"] = median;
    state.counters["p99_ms"] = p99;
    state.counters["goal_median_ms"] = period + 1.0;
}
BENCHMARK(BM_NoteOnToPixels)->Arg(100)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
