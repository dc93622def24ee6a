// Where each arpeggio note starts in the audio, against its deadline. The window's real voice
// plays a C major arpeggio on an offline synthesiser rendered in pace with the clock, 128
// frames at a time as a sound card takes them, while the GUI timer marks the keys. Each note's
// start is then found in the audio: the rendered run less the earlier notes played straight at
// their frames leaves the note itself, and its first audible sample is set against that of the
// same note played straight at its deadline after the same earlier notes.
#include "mainwindow/ArpeggioPlayer.h"
#include "mainwindow/NotePlayerVoice.h"
#include "sound/MyNotePlayer.h"
#include "sound/SoundEngine.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

namespace {

constexpr int kInstrument = 1; // piano
constexpr int kVelocity = 100;
constexpr int kCardFrames = 128;
constexpr float kAudible = 1e-4f;

struct Queued {
    int note;
    int velocity;
    double atMs;
};

// The real voice, noting each queued note and the channel it sounds on.
class NotedVoice : public NotePlayerVoice {
public:
    NotedVoice(SoundEngine& engine, std::vector<Queued>& queued, int& channel)
        : NotePlayerVoice(engine, kInstrument), queued_(queued), channel_(channel)
    {
    }
    void PlayNoteAt(int note, int velocity, double atMs) override
    {
        queued_.push_back({note, velocity, atMs});
        channel_ = Player().PlayingChannel();
        NotePlayerVoice::PlayNoteAt(note, velocity, atMs);
    }

private:
    std::vector<Queued>& queued_;
    int& channel_;
};

class Host : public ArpeggioHost {
public:
    explicit Host(SoundEngine& engine) : engine_(engine) { }
    std::vector<Queued> queued;
    int channel = 0;
    bool finished = false;

    std::unique_ptr<NoteVoice> MakeArpeggioVoice() override
    {
        return std::make_unique<NotedVoice>(engine_, queued, channel);
    }
    ArpeggioNoteParams ArpeggioParams() const override { return {0, 47, 1, 0}; }
    int ArpeggioVelocity() const override { return kVelocity; }

private:
    SoundEngine& engine_;
};

void RenderOnto(SoundEngine& engine, int frames, std::vector<float>& mono)
{
    std::vector<float> stereo(static_cast<size_t>(frames) * 2);
    engine.Render(stereo.data(), frames);
    for (int i = 0; i < frames; ++i)
        mono.push_back(stereo[size_t(2 * i)] + stereo[size_t(2 * i + 1)]);
}

long FirstAbove(const std::vector<float>& mono, float level, long from, long to)
{
    for (long i = std::max(0L, from); i < std::min<long>(to, long(mono.size())); ++i)
        if (std::fabs(mono[size_t(i)]) > level)
            return i;
    return -1;
}

float Peak(const std::vector<float>& mono, long from, long to)
{
    float peak = 0;
    for (long i = std::max(0L, from); i < std::min<long>(to, long(mono.size())); ++i)
        peak = std::max(peak, std::fabs(mono[size_t(i)]));
    return peak;
}

struct Event {
    long frame;
    int note;
    int velocity;
};

// The notes played straight on a fresh synthesiser, each on the first frame of its block, up
// to frame end.
std::vector<float> RenderExactly(const std::vector<Event>& events, int channel, long end)
{
    SoundEngine engine(SoundEngine::Output::Offline);
    engine.SetInstrument(channel, kInstrument);
    std::vector<float> mono;
    for (const Event& e : events) {
        if (e.frame > end)
            break;
        if (e.frame > long(mono.size()))
            RenderOnto(engine, int(e.frame - long(mono.size())), mono);
        if (e.velocity > 0)
            engine.NoteOn(channel, e.note, e.velocity);
        else
            engine.NoteOff(channel, e.note);
    }
    if (end > long(mono.size()))
        RenderOnto(engine, int(end - long(mono.size())), mono);
    return mono;
}

void BM_ArpeggioOnsetInAudio(benchmark::State& state)
{
    double sumMs = 0, worstMs = 0, gridWaitMs = 0;
    int notes = 0, lateMarks = 0;
    for (auto _ : state) {
        SoundEngine engine(SoundEngine::Output::Offline);
        if (!engine.IsAudible()) {
            state.SkipWithError("no General MIDI soundfont");
            return;
        }
        const double rate = engine.SampleRate();
        engine.Sequencer(); // its clock counts from the first rendered frame
        Host host(engine);
        ArpeggioPlayer player(host);
        QObject::connect(&player, &ArpeggioPlayer::finished, &player, [&host] { host.finished = true; });
        std::vector<float> audio;
        QElapsedTimer wall;
        wall.start();
        player.Start({1, 3, 5, 6, 8, 10, 12});
        // A sound card one buffer ahead of the clock.
        while (!host.finished) {
            QCoreApplication::processEvents();
            while (double(audio.size()) < wall.nsecsElapsed() * rate / 1e9 + kCardFrames)
                RenderOnto(engine, kCardFrames, audio);
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
        RenderOnto(engine, int(rate / 2), audio);

        // Frames the synthesiser starts each queued note on: the block edge nearest its moment.
        std::vector<Event> events;
        for (const Queued& q : host.queued) {
            const double frame = q.atMs * rate / 1000;
            const long block = std::lround(frame / NoteSequencer::kBlockFrames);
            events.push_back({block * NoteSequencer::kBlockFrames, q.note, q.velocity});
        }
        int index = 0;
        for (size_t j = 0; j < host.queued.size(); ++j) {
            const Queued& q = host.queued[j];
            if (q.velocity == 0)
                continue;
            const double deadlineFrame = q.atMs * rate / 1000;
            const double nominalMs = player.StartMs() + ArpeggioPlayer::NoteOnDeadlineNs(index++) / 1e6;
            // Queued later than its deadline's block: the GUI thread marked the key late.
            if (q.atMs - nominalMs >= 1000.0 * NoteSequencer::kBlockFrames / rate)
                ++lateMarks;
            else
                gridWaitMs = std::max(gridWaitMs, q.atMs - nominalMs);
            // The notes queued before this one, in the order they sound.
            std::vector<Event> before(events.begin(), events.begin() + long(j));
            std::stable_sort(before.begin(), before.end(),
                             [](const Event& a, const Event& b) { return a.frame < b.frame; });
            const long window = long(rate / 50);
            const long end = long(deadlineFrame) + window;
            const std::vector<float> earlier = RenderExactly(before, host.channel, end);
            before.push_back({std::lround(deadlineFrame), q.note, q.velocity});
            const std::vector<float> exact = RenderExactly(before, host.channel, end);
            std::vector<float> own(size_t(end), 0.0f), exactOwn(size_t(end), 0.0f);
            for (size_t i = 0; i < size_t(end) && i < audio.size(); ++i) {
                own[i] = audio[i] - earlier[i];
                exactOwn[i] = exact[i] - earlier[i];
            }
            // What is left of the earlier notes' tails (they need not cancel to the last bit) sets
            // the level a start must rise above, in the run and in the exact rendering alike; when
            // earlier notes were off their frames, the start is found too early, never lost.
            const long from = long(deadlineFrame) - window;
            const float residue = 4 * Peak(own, from, long(deadlineFrame) - NoteSequencer::kBlockFrames);
            const float level = std::max(kAudible, std::min(residue, Peak(exactOwn, from, end) / 2));
            const long found = FirstAbove(own, level, from, end);
            const long expected = FirstAbove(exactOwn, level, from, end);
            if (found < 0 || expected < 0) {
                state.SkipWithError("a note was not found in the audio");
                return;
            }
            const double errorMs = std::abs(double(found - expected)) * 1000 / rate;
            sumMs += errorMs;
            worstMs = std::max(worstMs, errorMs);
            ++notes;
        }
    }
    state.counters["mean_onset_error_ms"] = notes ? sumMs / notes : 0;
    state.counters["goal_mean_ms"] = 0.1;
    state.counters["worst_onset_error_ms"] = worstMs;
    state.counters["goal_worst_ms"] = 0.5;
    // The deadlines are the run's nominal ones moved to the synth's block grid: by this much at most.
    state.counters["longest_grid_wait_ms"] = gridWaitMs;
    // Notes queued after their deadline because the GUI thread marked them late (a busy machine).
    state.counters["late_marks"] = lateMarks;
}
BENCHMARK(BM_ArpeggioOnsetInAudio)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
