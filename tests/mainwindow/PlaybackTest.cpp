#include "RecordingVoice.h"

#include "mainwindow/ArpeggioPlayer.h"
#include "mainwindow/HeldNote.h"
#include "support/Eventually.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

struct Log : NoteLog {
    QStringList host;
};

class FakeHost : public ArpeggioHost {
public:
    Log log;
    ArpeggioNoteParams params{0, 47, 1, 0};
    QList<qint64> marks;

    std::unique_ptr<NoteVoice> MakeArpeggioVoice() override { return std::make_unique<RecordingVoice>(log); }
    ArpeggioNoteParams ArpeggioParams() const override { return params; }
    int ArpeggioVelocity() const override { return 100; }

    // Records what a run tells its window.
    void Listen(ArpeggioPlayer& player)
    {
        QObject::connect(&player, &ArpeggioPlayer::started, &player, [this] { log.host << "started"; });
        QObject::connect(&player, &ArpeggioPlayer::noteMarked, &player,
                         [this](int marker, int cell, int note) {
                             marks << log.clock.nsecsElapsed();
                             log.host << QString("mark %1 %2 %3").arg(marker).arg(cell).arg(note);
                         });
        QObject::connect(&player, &ArpeggioPlayer::noteReleased, &player, [this] { log.host << "released"; });
        QObject::connect(&player, &ArpeggioPlayer::finished, &player, [this] { log.host << "finished"; });
    }
};

constexpr qint64 kTickNs = 1'000'000'000 / 60;

} // namespace

TEST(ArpeggioPlayer, MarksSoundsHoldsAndReleasesEachNote)
{
    FakeHost host;
    host.params.octaveSelected = 2;
    ArpeggioPlayer player(host);
    host.Listen(player);
    player.Start({-4, 1, 15});
    ASSERT_TRUE(player.IsRunning());
    ASSERT_EVENTUALLY_TRUE(!player.IsRunning());

    EXPECT_EQ(host.log.host,
              (QStringList{"started", "mark -5 7 55", "released", "mark 0 0 60", "released", "mark 14 14 74",
                           "released", "finished"}));
    const QList<NoteEvent>& e = host.log.events;
    ASSERT_EQ(e.size(), 6);
    for (int i = 0; i < 3; ++i) {
        const NoteEvent& on = e[2 * i];
        const NoteEvent& off = e[2 * i + 1];
        EXPECT_EQ(on.velocity, 100);
        EXPECT_EQ(off.velocity, 0);
        EXPECT_EQ(off.note, on.note);
        EXPECT_GE(off.atNs - on.atNs, 40 * kTickNs - 1'000'000) << "note " << i;
        // Each note is queued at its deadline on the audio clock, a note ahead of its mark: it
        // keeps the schedule of the first exactly, however late a timer wakes.
        EXPECT_NEAR(double(on.atNs - e[0].atNs), double(i * ArpeggioPlayer::kStepNs), 1e6) << "note " << i;
        // Its key is marked before it sounds, unless the timer woke late.
        EXPECT_LT(host.marks[i] - on.atNs, 60'000'000) << "note " << i;
    }
}

TEST(ArpeggioPlayer, StopSwitchesOffTheSoundingNoteAndSkipsTheEnd)
{
    FakeHost host;
    ArpeggioPlayer player(host);
    host.Listen(player);
    player.Start({1, 5, 8});
    ASSERT_EVENTUALLY_EQ(host.log.events.size(), 1); // first note on
    player.Stop();
    EXPECT_FALSE(player.IsRunning());
    ASSERT_EQ(host.log.events.size(), 2);
    EXPECT_EQ(host.log.events[1].note, 48);
    EXPECT_EQ(host.log.events[1].velocity, 0);
    QTest::qWait(50);
    EXPECT_EQ(host.log.events.size(), 2);
    EXPECT_FALSE(host.log.host.contains("finished"));
}

TEST(ArpeggioPlayer, EmptyListEndsAtOnce)
{
    FakeHost host;
    ArpeggioPlayer player(host);
    host.Listen(player);
    player.Start({});
    EXPECT_FALSE(player.IsRunning());
    EXPECT_EQ(host.log.host, (QStringList{"started", "finished"}));
    EXPECT_TRUE(host.log.events.isEmpty());
}

TEST(HeldNote, SoundsUntilTheButtonIsReleased)
{
    NoteLog log;
    bool down = true;
    HeldNote held([&] { return std::make_unique<RecordingVoice>(log); }, [&] { return down; });
    QSignalSpy ended(&held, &HeldNote::ended);

    held.Start(60, 90);
    ASSERT_EVENTUALLY_EQ(log.events.size(), 1);
    EXPECT_EQ(log.events[0].velocity, 90);

    // A drag to another key: the first note stops, the new one sounds, no end yet.
    held.Start(62, 90);
    ASSERT_EQ(log.events.size(), 3);
    EXPECT_EQ(log.events[1].note, 60);
    EXPECT_EQ(log.events[1].velocity, 0);
    EXPECT_EQ(ended.count(), 0);

    down = false;
    ASSERT_TRUE(ended.wait(hvt::kEventuallyMs));
    ASSERT_EQ(log.events.size(), 4);
    EXPECT_EQ(log.events[3].note, 62);
    EXPECT_EQ(log.events[3].velocity, 0);
    EXPECT_FALSE(held.IsRunning());
}
