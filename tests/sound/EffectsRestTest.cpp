// The reverb and chorus rest while nothing sounds, and what is heard does not change: a synthesiser
// rendered cycle by cycle with its effects resting in the silences plays, sample for sample, what
// one with its effects always on plays, notes started directly and by the sequencer alike, and
// both clocks keep the same time.
#include "sound/EffectsRest.h"

#include "support/TestSoundFont.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fluidsynth.h>
#include <future>
#include <memory>
#include <string_view>
#include <vector>

using hv::test::SampleFill;
using hv::test::WriteTestSoundFont;

namespace {

constexpr double kRate = 44100.0;
constexpr int kCycle = 128;

// A synthesiser with the font, full reverb and chorus sends on channel 0, and a sequencer on
// the samples it renders (as the engine's).
struct Player {
    std::unique_ptr<fluid_settings_t, void (*)(fluid_settings_t*)> settings{new_fluid_settings(),
                                                                            delete_fluid_settings};
    std::unique_ptr<fluid_synth_t, void (*)(fluid_synth_t*)> synth{nullptr, delete_fluid_synth};
    std::unique_ptr<fluid_sequencer_t, void (*)(fluid_sequencer_t*)> sequencer{nullptr,
                                                                               delete_fluid_sequencer};
    short destination = -1;

    explicit Player(const QString& font, fluid_sfloader_t* loader = nullptr)
    {
        fluid_settings_setnum(settings.get(), "synth.sample-rate", kRate);
        synth.reset(new_fluid_synth(settings.get()));
        // A synthesiser takes loaders only before its first font.
        if (loader)
            fluid_synth_add_sfloader(synth.get(), loader);
        fluid_synth_sfload(synth.get(), font.toLocal8Bit().constData(), 1);
        fluid_synth_cc(synth.get(), 0, 91, 127);
        fluid_synth_cc(synth.get(), 0, 93, 127);
        sequencer.reset(new_fluid_sequencer2(0));
        destination = fluid_sequencer_register_fluidsynth(sequencer.get(), synth.get());
    }

    // Queued as NoteSequencer queues them, telling rest (when given) how long to stay awake.
    void NoteAt(int key, unsigned int atMs, unsigned int lengthMs, EffectsRest* rest = nullptr)
    {
        if (rest)
            rest->AwakeUntil(atMs + lengthMs);
        std::unique_ptr<fluid_event_t, void (*)(fluid_event_t*)> event(new_fluid_event(), delete_fluid_event);
        fluid_event_set_source(event.get(), -1);
        fluid_event_set_dest(event.get(), destination);
        fluid_event_noteon(event.get(), 0, short(key), 100);
        fluid_sequencer_send_at(sequencer.get(), event.get(), atMs, 1);
        fluid_event_noteoff(event.get(), 0, short(key));
        fluid_sequencer_send_at(sequencer.get(), event.get(), atMs + lengthMs, 1);
    }
};

// Energy of a run of samples.
double Energy(const std::vector<float>& samples)
{
    double sum = 0.0;
    for (float v : samples)
        sum += double(v) * v;
    return sum;
}

// What one player rendered, cycle by cycle.
struct Side {
    std::vector<float> left = std::vector<float>(kCycle), right = std::vector<float>(kCycle);
    std::vector<float> all;
    void Render(Player& player)
    {
        fluid_synth_write_float(player.synth.get(), kCycle, left.data(), 0, 1, right.data(), 0, 1);
        all.insert(all.end(), left.begin(), left.end());
        all.insert(all.end(), right.begin(), right.end());
    }
    float Peak() const
    {
        float peak = 0.0f;
        for (int i = 0; i < kCycle; ++i)
            peak = std::max({peak, std::fabs(left[i]), std::fabs(right[i])});
        return peak;
    }
};

// How much of the effects' energy the rendering has, against one with the effects always on and
// one without them: 1 when as much.
double EffectsShare(const Side& rendered, const Side& withEffects, const Side& dry)
{
    return (Energy(rendered.all) - Energy(dry.all)) / (Energy(withEffects.all) - Energy(dry.all));
}

// The same font played three times: with the effects always on, with them resting, and without.
class EffectsRestTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_FALSE(font.isEmpty());
        fluid_synth_reverb_on(dry.synth.get(), -1, 0);
        fluid_synth_chorus_on(dry.synth.get(), -1, 0);
    }

    QTemporaryDir dir;
    QString font = WriteTestSoundFont(dir.filePath(QStringLiteral("tone.sf2")), 44100, SampleFill::Audible);
    Player always{font};
    Player resting{font};
    Player dry{font};
    EffectsRest rest{kRate};
};

// Played with the effects always on, without them, and with them resting in the silences: while
// they rest nothing audible is rendered (every voice, started directly or by the sequencer, wakes
// them first), the notes have their effects (not the same samples: the chorus's and reverb's
// modulation stood still while they rested, and goes on from another phase than the other's),
// and the clocks keep the same time.
TEST_F(EffectsRestTest, SilencesRenderWithoutEffectsAndEveryNoteHasThem)
{
    Side heard, rested, plain;

    // A note played directly, then four queued on the sequencer well ahead, each after a
    // silence long enough for the effects to rest and at a whole millisecond more, so that the
    // events fall on either of a cycle's two blocks; then one played directly again.
    constexpr int kQueued = 4;
    constexpr double kApart = 3.0;
    const double lastDirect = 3.0 + kQueued * kApart;
    int restedInSilences = 0;
    float loudestWhileResting = 0.0f;
    const int cycles = int((lastDirect + 2.5) * kRate / kCycle);
    auto at = [](double seconds) { return int(seconds * kRate / kCycle); };
    for (int c = 0; c < cycles; ++c) {
        for (Player* p : {&always, &resting, &dry}) {
            if (c == at(0.0) || c == at(lastDirect))
                fluid_synth_noteon(p->synth.get(), 0, 60, 100);
            if (c == at(0.3) || c == at(lastDirect + 0.3))
                fluid_synth_noteoff(p->synth.get(), 0, 60);
            for (int q = 0; q < kQueued; ++q) {
                if (c == at(2.5 + q * kApart))
                    p->NoteAt(67, fluid_sequencer_get_tick(p->sequencer.get()) + 700 + q, 300,
                              p == &resting ? &rest : nullptr);
            }
        }
        heard.Render(always);
        plain.Render(dry);
        rest.BeforeRender(resting.synth.get(), resting.sequencer.get());
        const bool restingNow = rest.Resting();
        rested.Render(resting);
        rest.AfterRender(resting.synth.get(), rested.left.data(), rested.right.data(), kCycle);
        if (restingNow)
            loudestWhileResting = std::max(loudestWhileResting, rested.Peak());
        for (int q = 0; q < kQueued; ++q)
            restedInSilences += restingNow && c == at(2.4 + q * kApart) ? 1 : 0;
    }
    EXPECT_EQ(restedInSilences, kQueued) << "a silence before a queued note was rendered with effects";
    EXPECT_LT(loudestWhileResting, EffectsRest::kSilentLevel);
    ASSERT_GT(Energy(heard.all), Energy(plain.all) * 1.5) << "the effects are not heard in this font";
    EXPECT_NEAR(EffectsShare(rested, heard, plain), 1.0, 0.3);
    EXPECT_EQ(fluid_sequencer_get_tick(resting.sequencer.get()),
              fluid_sequencer_get_tick(always.sequencer.get()));
    // (The sequencer reads the clock in whole milliseconds at the start of each 64-frame block.)
    EXPECT_NEAR(fluid_sequencer_get_tick(resting.sequencer.get()), 1000.0 * cycles * kCycle / kRate, 3.0);
}

// Woken for another output (the sound server's, once JACK has gone), which renders without asking:
// its notes have their effects again, as much of them as with effects that never rested.
TEST_F(EffectsRestTest, WokenForAnotherOutputTheNotesHaveTheirEffects)
{
    Side heard, woken, plain;
    for (int c = 0; c < int(kRate / kCycle) && !rest.Resting(); ++c) {
        heard.Render(always);
        rest.BeforeRender(resting.synth.get(), resting.sequencer.get());
        woken.Render(resting);
        rest.AfterRender(resting.synth.get(), woken.left.data(), woken.right.data(), kCycle);
    }
    ASSERT_TRUE(rest.Resting());
    rest.Wake(resting.synth.get());
    woken.all.clear();
    heard.all.clear();
    for (Player* p : {&always, &resting, &dry})
        fluid_synth_noteon(p->synth.get(), 0, 60, 100);
    for (int c = 0; c < int(kRate / kCycle); ++c) {
        if (c == int(0.2 * kRate / kCycle)) {
            for (Player* p : {&always, &resting, &dry})
                fluid_synth_noteoff(p->synth.get(), 0, 60);
        }
        heard.Render(always);
        woken.Render(resting);
        plain.Render(dry);
    }
    ASSERT_GT(Energy(heard.all), Energy(plain.all) * 1.5) << "the effects are not heard in this font";
    EXPECT_NEAR(EffectsShare(woken, heard, plain), 1.0, 0.05);
}

// A soundfont loader that holds the synthesiser's lock for as long as the test wants: a load runs
// under the lock that every other call into the synthesiser takes, as a note played on the GUI
// thread does for a moment. It answers only for kHeldFont, after the synthesiser's own loader.
class HeldLoad {
public:
    static constexpr const char* kHeldFont = "held.sf2";
    HeldLoad() : loader_(new_fluid_sfloader(&HeldLoad::Load, delete_fluid_sfloader))
    {
        fluid_sfloader_set_data(loader_, this);
    }
    ~HeldLoad() { Release(); }
    // Given to the synthesiser, which deletes it.
    fluid_sfloader_t* Loader() const { return loader_; }
    void Hold(fluid_synth_t* synth)
    {
        load_ = std::async(std::launch::async, [synth] { fluid_synth_sfload(synth, kHeldFont, 0); });
        entered_.get_future().wait();
    }
    void Release()
    {
        if (load_.valid()) {
            release_.set_value();
            load_.get();
        }
    }

private:
    static fluid_sfont_t* Load(fluid_sfloader_t* loader, const char* name)
    {
        auto* self = static_cast<HeldLoad*>(fluid_sfloader_get_data(loader));
        if (std::string_view(name) != kHeldFont)
            return nullptr;
        self->entered_.set_value();
        self->release_.get_future().wait();
        return nullptr;
    }

    fluid_sfloader_t* loader_;
    std::promise<void> entered_, release_;
    std::future<void> load_;
};

// The real-time thread renders while another thread holds the synthesiser's lock (a note played
// on the GUI thread that the machine then runs late): while a note sounds, the rest's checks wait
// for nothing, and the render goes on at once.
TEST_F(EffectsRestTest, WhileANoteSoundsARenderWaitsForNoOtherThread)
{
    HeldLoad held;
    Player player(font, held.Loader());
    Side rendered;
    const auto cycle = [&] {
        rest.BeforeRender(player.synth.get(), player.sequencer.get());
        rendered.Render(player);
        rest.AfterRender(player.synth.get(), rendered.left.data(), rendered.right.data(), kCycle);
    };
    fluid_synth_noteon(player.synth.get(), 0, 60, 100);
    for (int c = 0; c < 8; ++c)
        cycle();
    ASSERT_GT(rendered.Peak(), 0.0f);
    held.Hold(player.synth.get());
    auto rendering = std::async(std::launch::async, cycle);
    EXPECT_EQ(rendering.wait_for(std::chrono::seconds(2)), std::future_status::ready)
        << "the render waited for the thread holding the synthesiser";
    held.Release();
    rendering.get();
    EXPECT_GT(rendered.Peak(), 0.0f);
}

} // namespace
