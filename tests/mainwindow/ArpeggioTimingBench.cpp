// How far each arpeggio note-on lands from its scheduled time (start + i × step + 5 ms), and
// how long each note is held, over a full C major arpeggio played in real time.
#include "mainwindow/ArpeggioPlayer.h"

#include <QEventLoop>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>

namespace {

class TimingHost;

class TimingVoice : public NoteVoice {
public:
    explicit TimingVoice(TimingHost& host) : host_(host) {}
    void PlayNote(int note, int velocity) override;

private:
    TimingHost& host_;
};

class TimingHost : public ArpeggioHost {
public:
    ArpeggioPlayer* player = nullptr;
    QList<qint64> onNs;
    QList<qint64> offNs;
    QEventLoop loop;

    std::unique_ptr<NoteVoice> MakeArpeggioVoice() override { return std::make_unique<TimingVoice>(*this); }
    ArpeggioNoteParams ArpeggioParams() const override { return {0, 47, 1, 0}; }
    int ArpeggioVelocity() const override { return 100; }
    void ArpeggioStarted() override {}
    void ArpeggioNoteMarked(int, int, int) override {}
    void ArpeggioNoteReleased() override {}
    void ArpeggioFinished() override { loop.quit(); }
};

void TimingVoice::PlayNote(int, int velocity)
{
    (velocity ? host_.onNs : host_.offNs) << host_.player->ElapsedNs();
}

void BM_ArpeggioNoteOnError(benchmark::State& state)
{
    double worstUs = 0, sumUs = 0, shortestHoldMs = 1e9;
    int notes = 0;
    for (auto _ : state) {
        TimingHost host;
        ArpeggioPlayer player(host);
        host.player = &player;
        player.Start({1, 3, 5, 6, 8, 10, 12});
        host.loop.exec();
        for (int i = 0; i < host.onNs.size(); ++i) {
            const qint64 scheduled = ArpeggioPlayer::NoteOnDeadlineNs(i);
            const double errUs = double(host.onNs[i] - scheduled) / 1e3;
            worstUs = std::max(worstUs, std::abs(errUs));
            sumUs += std::abs(errUs);
            shortestHoldMs = std::min(shortestHoldMs, double(host.offNs[i] - host.onNs[i]) / 1e6);
            ++notes;
        }
    }
    state.counters["mean_error_us"] = notes ? sumUs / notes : 0;
    state.counters["worst_error_us"] = worstUs;
    state.counters["shortest_hold_ms"] = shortestHoldMs;
}
BENCHMARK(BM_ArpeggioNoteOnError)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
