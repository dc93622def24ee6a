// Latency from a note-on sent through JACK to the keyboard view's repaint request, over
// 1,000 notes (median and 99th percentile), and the audio period of the sound engine; and from a
// note-on sent to the synthesiser's voice, with the echo on, while the GUI thread stalls.
// Runs its own JACK dummy server under a name of its own and stops it by its PID.
#include "JackTestSender.h"
#include "PrivateJackServer.h"

#include "mididevices/MidiCCWithDevice.h"
#include "settings/Prefs.h"
#include "sound/JackMidiBackend.h"
#include "sound/MidiNoteSink.h"
#include "sound/Midi_Framework.h"
#include "sound/SoundEngine.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QTimer>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// Stands in for the keyboard view: each received note asks for a repaint, and the time of
// that request is the end of the measured path.
class RepaintingSink : public QWidget, public MidiNoteSink {
public:
    void HandleMidiEvent(const hv::MidiNote&) override
    {
        update();
        received = Clock::now();
        ++count;
        if (loop)
            loop->quit();
    }
    Clock::time_point received;
    int count = 0;
    QEventLoop* loop = nullptr;
};

QString g_server;

void BM_MidiInToRepaintRequest(benchmark::State& state)
{
    JackTestSender out("HVBenchSender", "HV Bench Keys");

    SoundEngine audio(SoundEngine::Output::Audio);
    Prefs prefs;
    prefs.Pref_MD_LastMidiDeviceUsed = -1;
    Midi_Framework midi(prefs, audio, [&audio] { return std::make_unique<JackMidiBackend>(audio.Jack()); });
    midi.MD_Init();
    midi.SetNoteOn(false); // measure the path to the view, not the synthesiser
    const int index = int(midi.MidiInputDeviceName.indexOf("HVBenchSender:HV Bench Keys"));
    if (midi.MD_LastError != 0 || index < 0) {
        state.SkipWithError("the JACK source was not listed");
        return;
    }
    midi.CurrentInputDevice = index;
    QWidget window;
    RepaintingSink sink;
    MidiCCWithDevice::ShowIn(midi, &window, &sink, [] { return 1; });
    // JACK puts a new connection into its graph at a later cycle: a note sent at once may
    // find it not there yet.
    QEventLoop settle;
    QTimer::singleShot(100, &settle, &QEventLoop::quit);
    settle.exec();

    std::vector<double> micros;
    for (auto _ : state) {
        micros.clear();
        for (int i = 0; i < 1000; ++i) {
            const std::vector<unsigned char> on{0x90, static_cast<unsigned char>(36 + i % 48), 100};
            const std::vector<unsigned char> off{0x80, on[1], 0};
            QEventLoop loop;
            sink.loop = &loop;
            QTimer::singleShot(1000, &loop, &QEventLoop::quit);
            const int before = sink.count;
            const auto sent = Clock::now();
            out.Send(on);
            if (sink.count == before)
                loop.exec();
            sink.loop = nullptr;
            if (sink.count == before) {
                state.SkipWithError("a note was lost");
                return;
            }
            micros.push_back(std::chrono::duration<double, std::micro>(sink.received - sent).count());
            out.Send(off);
            QEventLoop drain;
            sink.loop = &drain;
            QTimer::singleShot(1000, &drain, &QEventLoop::quit);
            if (sink.count == before + 1)
                drain.exec();
            sink.loop = nullptr;
        }
    }
    std::sort(micros.begin(), micros.end());
    state.counters["median_us"] = micros[micros.size() / 2];
    state.counters["p99_us"] = micros[micros.size() * 99 / 100];
    state.counters["audio_period_ms"] = audio.PeriodMs();
    std::string label = "no audio device: silent";
    if (audio.IsAudible())
        label = "audio driver " + audio.AudioDriver().toStdString()
            + (audio.PeriodMs() > 0 ? "" : " (period set by the JACK server: 128 frames at 48 kHz, 2.7 ms)");
    state.SetLabel(label);
}
BENCHMARK(BM_MidiInToRepaintRequest)->Iterations(1)->Unit(benchmark::kMillisecond);

bool Sounds(const SoundEngine& engine, int key)
{
    const std::vector<SoundEngine::Voice> voices = engine.HeldVoices();
    return std::any_of(voices.begin(), voices.end(),
                       [key](const SoundEngine::Voice& v) { return v.key == key; });
}

// Each note-on is sent as the GUI thread begins a stall of 150 ms (a repaint, a dialog, a flood
// of events), in which it only looks at the synthesiser's voices; after it, it runs its events.
void BM_MidiInToSynthNoteOnWhileGuiStalled(benchmark::State& state)
{
    constexpr auto kStall = std::chrono::milliseconds(150);
    JackTestSender out("HVBenchSender", "HV Bench Keys");
    SoundEngine audio(SoundEngine::Output::Audio);
    Prefs prefs;
    prefs.Pref_MD_LastMidiDeviceUsed = -1;
    Midi_Framework midi(prefs, audio, [&audio] { return std::make_unique<JackMidiBackend>(audio.Jack()); });
    midi.MD_Init(); // echo on
    const int index = int(midi.MidiInputDeviceName.indexOf("HVBenchSender:HV Bench Keys"));
    if (midi.MD_LastError != 0 || index < 0 || audio.AudioDriver() != "jack") {
        state.SkipWithError("the JACK source was not listed, or the synthesiser plays elsewhere");
        return;
    }
    midi.CurrentInputDevice = index;
    QWidget window;
    RepaintingSink sink;
    MidiCCWithDevice::ShowIn(midi, &window, &sink, [] { return 20; }); // an organ sustains
    QEventLoop settle;
    QTimer::singleShot(100, &settle, &QEventLoop::quit);
    settle.exec();

    std::vector<double> micros;
    int afterStall = 0;
    for (auto _ : state) {
        for (int i = 0; i < 200; ++i) {
            const int key = 36 + i % 48;
            const auto sent = Clock::now();
            out.Send({0x90, static_cast<unsigned char>(key), 100});
            while (!Sounds(audio, key) && Clock::now() - sent < kStall)
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            while (!Sounds(audio, key) && Clock::now() - sent < std::chrono::seconds(2))
                QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
            const auto heard = Clock::now();
            if (!Sounds(audio, key)) {
                state.SkipWithError("a note was not heard");
                return;
            }
            afterStall += heard - sent >= kStall;
            micros.push_back(std::chrono::duration<double, std::micro>(heard - sent).count());
            out.Send({0x80, static_cast<unsigned char>(key), 0});
            const auto released = Clock::now();
            while (Sounds(audio, key) && Clock::now() - released < std::chrono::seconds(2))
                QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        }
    }
    std::sort(micros.begin(), micros.end());
    state.counters["median_us"] = micros[micros.size() / 2];
    state.counters["p99_us"] = micros[micros.size() * 99 / 100];
    state.counters["heard_after_stall"] = afterStall;
    state.SetLabel("GUI thread stalled 150 ms from each note-on");
}
BENCHMARK(BM_MidiInToSynthNoteOnWhileGuiStalled)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    g_server = QStringLiteral("hvbench_%1").arg(getpid());
    setenv("JACK_DEFAULT_SERVER", g_server.toLocal8Bit().constData(), 1);
    setenv("JACK_NO_START_SERVER", "1", 1);
    if (!getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);

    // JACK hands MIDI over once a period: 128 frames at 48 kHz, as a low-latency desktop runs.
    PrivateJackServer jackd(g_server);
    if (!jackd.Start()) {
        std::fprintf(stderr, "bench_midi_latency: jackd could not be started\n");
        return 0;
    }

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    jackd.Stop();
    return 0;
}
