#include "RecordingVoice.h"

#include "mainwindow/ArpeggioPlayer.h"
#include "mainwindow/HeldNote.h"
#include "support/Eventually.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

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
                             marks << log.AudioNs();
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
        // Its key is marked as its note is about to sound, unless the timer woke late.
        EXPECT_GE(host.marks[i], on.atNs - ArpeggioPlayer::kSoundDelayNs - 1'000'000) << "note " << i;
        EXPECT_LT(host.marks[i] - on.atNs, 60'000'000) << "note " << i;
    }
}

// Whatever note sounds when the run stops (the next one already queued), it ends there, and
// nothing of the run's end follows.
TEST(ArpeggioPlayer, StopAtEveryPositionSwitchesOffWhatSounds)
{
    const QList<int> positions{1, 5, 8};
    for (int at = 0; at < positions.size(); ++at) {
        FakeHost host;
        ArpeggioPlayer player(host);
        host.Listen(player);
        player.Start(positions);
        const int note = 47 + positions[at];
        ASSERT_EVENTUALLY_TRUE(host.log.sounding.contains(note)) << "position " << at;
        player.Stop();
        EXPECT_FALSE(player.IsRunning());
        EXPECT_TRUE(host.log.sounding.isEmpty()) << "position " << at;
        EXPECT_EQ(host.log.events.last().note, note);
        EXPECT_EQ(host.log.events.last().velocity, 0);
        EXPECT_FALSE(host.log.host.contains("finished"));
    }
}

// The output stands still for a while (from the start of the run, or in the middle): the notes
// keep their places on the audio clock, each key is marked when its note is about to sound on
// that clock, never earlier, and the run ends once the last note has ended there.
TEST(ArpeggioPlayer, MarksAndTheEndFollowTheAudioClockThroughAStall)
{
    struct Case {
        double stallMs;
        int fromNote;
    };
    const QList<Case> cases{{0, 0}, {400, 0}, {900, 2}, {1500, 0}, {1500, 3}};
    const QList<int> positions{1, 3, 5, 6};
    // All at once, each on its own clock.
    std::vector<std::unique_ptr<FakeHost>> hosts;
    std::vector<std::unique_ptr<ArpeggioPlayer>> players;
    QList<qint64> endNs;
    for (const Case& c : cases) {
        hosts.push_back(std::make_unique<FakeHost>());
        FakeHost& host = *hosts.back();
        players.push_back(std::make_unique<ArpeggioPlayer>(host));
        ArpeggioPlayer& player = *players.back();
        host.Listen(player);
        QObject::connect(&player, &ArpeggioPlayer::noteMarked, &player, [&host, c] {
            if (host.marks.size() == c.fromNote + 1)
                host.log.Stall(c.stallMs);
        });
        const qsizetype i = endNs.size();
        endNs.append(-1);
        QObject::connect(&player, &ArpeggioPlayer::finished, &player, [&host, &endNs, i] {
            EXPECT_TRUE(host.log.sounding.isEmpty()) << "case " << i;
            endNs[i] = host.log.AudioNs();
        });
        player.Start(positions);
    }
    ASSERT_EVENTUALLY_TRUE(
        std::none_of(players.begin(), players.end(), [](auto& p) { return p->IsRunning(); }));

    for (size_t k = 0; k < hosts.size(); ++k) {
        const FakeHost& host = *hosts[k];
        const QList<NoteEvent>& e = host.log.events;
        const QString stall
            = QString("stall of %1 ms from note %2").arg(cases[k].stallMs).arg(cases[k].fromNote);
        ASSERT_EQ(e.size(), 2 * positions.size()) << stall.toStdString();
        ASSERT_EQ(host.marks.size(), positions.size()) << stall.toStdString();
        for (int i = 0; i < positions.size(); ++i) {
            const NoteEvent& on = e[2 * i];
            const NoteEvent& off = e[2 * i + 1];
            EXPECT_EQ(on.note, 47 + positions[i]);
            EXPECT_EQ(off.velocity, 0);
            EXPECT_EQ(off.note, on.note);
            EXPECT_NEAR(double(on.atNs - e[0].atNs), double(i * ArpeggioPlayer::kStepNs), 1e6)
                << stall.toStdString() << ", note " << i;
            // Marked when the clock reaches its note, less the note's short delay; late only by
            // the timer's wake-up.
            EXPECT_GE(host.marks[i], on.atNs - ArpeggioPlayer::kSoundDelayNs - 1'000'000)
                << stall.toStdString() << ", note " << i;
            EXPECT_LT(host.marks[i], on.atNs + 200'000'000) << stall.toStdString() << ", note " << i;
        }
        EXPECT_GE(endNs[qsizetype(k)], e.last().atNs) << stall.toStdString();
    }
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
