// The arpeggio through the real voice and synthesiser, rendered by an output of the test's own
// that keeps time with the wall clock and can stand still, as a sound server short of the
// processor does: what is heard, what is left sounding, and when the run ends.
#include "PacedOutput.h"

#include "mainwindow/ArpeggioPlayer.h"
#include "mainwindow/NotePlayerVoice.h"
#include "sound/NoteSequencer.h"
#include "sound/SoundEngine.h"
#include "support/AudioAnalysis.h"

#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kPiano = 1;
constexpr int kOrgan = 17;
// C major from key 48, as the window plays it with its first key at 47.
const QList<int> kPositions{1, 3, 5, 6, 8, 10, 12};
constexpr int kFirstKey = 47;
constexpr int kWaitMs = 60000;

class VoiceHost : public ArpeggioHost {
public:
    VoiceHost(SoundEngine& engine, int instrument) : engine_(engine), instrument_(instrument) { }
    std::unique_ptr<NoteVoice> MakeArpeggioVoice() override
    {
        return std::make_unique<NotePlayerVoice>(engine_, instrument_);
    }
    ArpeggioNoteParams ArpeggioParams() const override { return {0, kFirstKey, 1, 0}; }
    int ArpeggioVelocity() const override { return 100; }

private:
    SoundEngine& engine_;
    int instrument_;
};

// One engine with its output and a run on it.
struct Playing {
    explicit Playing(int instrument) : host(engine, instrument)
    {
        // Its clock counts from the output's first frame.
        engine.Sequencer();
        output = std::make_unique<PacedOutput>(engine);
    }
    bool Holds(int key) const
    {
        const auto held = engine.HeldVoices();
        return std::any_of(held.begin(), held.end(),
                           [key](const SoundEngine::Voice& v) { return v.key == key; });
    }
    SoundEngine engine{SoundEngine::Output::Offline};
    // The engine's audio clock, which the run follows (ahead of what the output has handed on
    // while it renders a period).
    NoteSequencer clock{engine};
    std::unique_ptr<PacedOutput> output;
    VoiceHost host;
    ArpeggioPlayer player{host};
};

bool Audible()
{
    return SoundEngine(SoundEngine::Output::Offline).IsAudible();
}

// Stop in the middle of each note in turn, the next note already queued: 300 ms later nothing
// is held and nothing sounds, on a piano and on an organ (which sounds as long as it is held).
TEST(ArpeggioRender, StopAtEveryPositionLeavesNothingSounding)
{
    if (!Audible())
        GTEST_SKIP() << "no General MIDI soundfont installed";
    struct Case {
        int instrument;
        int position;
        std::unique_ptr<Playing> run;
        double heldFromMs = -1;
        double stoppedAtMs = -1;
    };
    std::vector<Case> cases;
    for (int instrument : {kPiano, kOrgan})
        for (int position = 0; position < kPositions.size(); ++position)
            cases.push_back({instrument, position, std::make_unique<Playing>(instrument)});
    for (Case& c : cases)
        c.run->player.Start(kPositions);

    const auto stopAndWait = [&] {
        bool done = true;
        for (Case& c : cases) {
            // Stopped once the note has sounded a while in what the output handed on.
            const bool holds = c.stoppedAtMs < 0 && c.run->Holds(kFirstKey + kPositions[c.position]);
            if (holds && c.heldFromMs < 0)
                c.heldFromMs = c.run->output->RenderedMs();
            if (holds && c.run->output->RenderedMs() > c.heldFromMs + 150) {
                c.run->player.Stop();
                c.stoppedAtMs = c.run->output->RenderedMs();
            }
            done = done && c.stoppedAtMs >= 0 && c.run->output->RenderedMs() > c.stoppedAtMs + 400;
        }
        return done;
    };
    ASSERT_TRUE(QTest::qWaitFor(stopAndWait, kWaitMs));

    for (Case& c : cases) {
        const std::string name = std::string(c.instrument == kPiano ? "piano" : "organ")
            + ", stopped during note " + std::to_string(c.position);
        c.run->output->Stop();
        EXPECT_TRUE(c.run->engine.HeldVoices().empty()) << name;
        const std::vector<float> audio = c.run->output->Rendered();
        const double rate = c.run->engine.SampleRate();
        const long stop = long(c.stoppedAtMs * rate / 1000);
        const double beforeDbfs = hv::test::PeakDbfs(audio, stop - long(rate / 10), stop);
        EXPECT_GT(beforeDbfs, -30.0) << name << ": nothing sounded";
        // What is left is the reverberation's tail.
        EXPECT_LT(hv::test::PeakDbfs(audio, stop + long(0.3 * rate), stop + long(0.4 * rate)),
                  beforeDbfs - 24.0)
            << name;
    }
}

// The output stands still for a while as the run starts (its clock held) or in its middle: all
// seven notes are heard in order, each key is marked when its note is about to be rendered, the
// run ends once its last note's end has been rendered, and nothing is left held.
TEST(ArpeggioRender, AnOutputThatFallsBehindPlaysEveryNoteAndHoldsNone)
{
    if (!Audible())
        GTEST_SKIP() << "no General MIDI soundfont installed";
    struct Case {
        double lagMs;
        int fromNote;
        std::unique_ptr<Playing> run;
        std::vector<double> markedAtMs;
        double endedAtMs = -1;
        double endedOutputMs = -1;
        bool heldAtEnd = false;
    };
    std::vector<Case> cases;
    for (const auto& [lagMs, fromNote] :
         std::vector<std::pair<double, int>>{{0, 0}, {400, 0}, {900, 0}, {1500, 0}, {1500, 4}})
        cases.push_back({lagMs, fromNote, std::make_unique<Playing>(kPiano), {}, -1, -1, false});
    for (Case& c : cases) {
        Playing& run = *c.run;
        QObject::connect(&run.player, &ArpeggioPlayer::noteMarked, &run.player, [&c] {
            c.markedAtMs.push_back(c.run->clock.NowMs());
            if (int(c.markedAtMs.size()) == c.fromNote + 1)
                c.run->output->Stall(c.lagMs);
        });
        QObject::connect(&run.player, &ArpeggioPlayer::finished, &run.player, [&c] {
            c.endedAtMs = c.run->clock.NowMs();
            c.endedOutputMs = c.run->output->RenderedMs();
            c.heldAtEnd = !c.run->engine.HeldVoices().empty();
        });
        run.player.Start(kPositions);
    }
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return std::all_of(cases.begin(), cases.end(), [](const Case& c) {
                return c.endedOutputMs >= 0 && c.run->output->RenderedMs() > c.endedOutputMs + 600;
            });
        },
        kWaitMs));

    for (Case& c : cases) {
        const std::string name = "output standing still " + std::to_string(int(c.lagMs)) + " ms from note "
            + std::to_string(c.fromNote);
        c.run->output->Stop();
        const double startMs = c.run->player.StartMs();
        const double holdMs = ArpeggioPlayer::kHoldNs / 1e6;
        ASSERT_EQ(c.markedAtMs.size(), size_t(kPositions.size())) << name;
        for (int i = 0; i < kPositions.size(); ++i) {
            const double onMs = startMs + ArpeggioPlayer::NoteOnDeadlineNs(i) / 1e6;
            EXPECT_GE(c.markedAtMs[size_t(i)], onMs - ArpeggioPlayer::kSoundDelayNs / 1e6 - 1)
                << name << ", note " << i;
        }
        const double lastOffMs
            = startMs + ArpeggioPlayer::NoteOnDeadlineNs(int(kPositions.size()) - 1) / 1e6 + holdMs;
        EXPECT_GE(c.endedAtMs, lastOffMs) << name;
        EXPECT_FALSE(c.heldAtEnd) << name;
        EXPECT_TRUE(c.run->engine.HeldVoices().empty()) << name;

        const std::vector<float> audio = c.run->output->Rendered();
        const double rate = c.run->engine.SampleRate();
        const std::vector<hv::test::FoundNote> notes
            = hv::test::FindNotes(audio, rate, int(kPositions.size()));
        ASSERT_EQ(notes.size(), size_t(kPositions.size())) << name;
        for (int i = 0; i < kPositions.size(); ++i)
            EXPECT_NEAR(hv::test::MidiPitch(notes[size_t(i)].frequency), kFirstKey + kPositions[i], 0.5)
                << name << ", note " << i;
        const long end = long(audio.size());
        EXPECT_LT(hv::test::PeakDbfs(audio, end - long(rate / 5), end), -60.0)
            << name << ": a note still sounds";
    }
}

} // namespace
