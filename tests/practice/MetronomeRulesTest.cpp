// The metronome's arithmetic: tempo from the field, the period the window shows, exact
// deadlines, and the accent over runs, restarts and changes of metre.
#include "practice/MetronomeRules.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace metronome;

TEST(MetronomeRules, PeriodOfEachTempo)
{
    const struct {
        const char* field;
        int played;
        int periodMs;
    } cases[] = {
        {"60", 60, 1000},  {"120", 120, 500}, {"240", 240, 250},  {"100", 100, 600},
        {"90", 90, 666},   {"999", 999, 60},  {"0", 60, 1000},    {"", 60, 1000},
        {"000", 60, 1000}, {"-1", 60, 1000},  {"1000", 1000, 60}, {"1", 1, 60000},
    };
    for (const auto& c : cases) {
        const int tempo = FieldNumber(QString::fromLatin1(c.field));
        EXPECT_EQ(PlayedTempo(tempo), c.played) << c.field;
        EXPECT_EQ(PeriodMs(tempo), c.periodMs) << c.field;
    }
}

TEST(MetronomeRules, DeadlinesDoNotDriftWhereThePeriodIsNotAWholeMillisecond)
{
    // 90 beats a minute: every third click lands on a whole 2 s, however long the run.
    EXPECT_DOUBLE_EQ(BeatDeadlineMs(3, 90), 2000.0);
    EXPECT_DOUBLE_EQ(BeatDeadlineMs(3000, 90), 2000000.0);
    EXPECT_NEAR(BeatDeadlineMs(1, 90), 666.6667, 1e-3);
    // Adding the shown (whole) period instead would be 2 s late after 3000 clicks.
    EXPECT_GT(BeatDeadlineMs(3000, 90) - 3000.0 * PeriodMs(90), 1999.0);
}

TEST(MetronomeRules, FieldNumberAndOpeningTempo)
{
    EXPECT_EQ(FieldNumber("12a"), 12);
    EXPECT_EQ(FieldNumber("abc"), 0);
    EXPECT_EQ(FieldNumber(" 75"), 75);
    EXPECT_EQ(FieldNumber("99999999999999"), 1000000);
    for (int stored : {0, -3, 1000, 5000})
        EXPECT_EQ(OpeningTempo(stored), 60) << stored;
    for (int stored : {1, 90, 999})
        EXPECT_EQ(OpeningTempo(stored), stored);
    EXPECT_EQ(BeatsPerBar(0), 4);
    EXPECT_EQ(BeatsPerBar(1), 3);
    EXPECT_EQ(BeatsPerBar(2), 2);
}

std::vector<bool> Clicks(AccentCounter& counter, int n, bool ticked, int beats)
{
    std::vector<bool> firsts;
    for (int i = 0; i < n; ++i)
        firsts.push_back(counter.Next(ticked, beats));
    return firsts;
}

TEST(MetronomeRules, AccentOverARunAChangeOfMetreAndUnticking)
{
    AccentCounter c;
    EXPECT_EQ(Clicks(c, 9, true, 4), (std::vector<bool>{1, 0, 0, 0, 1, 0, 0, 0, 1}));

    // 4/4 to 3/4 at count 10: counting goes on, the first accent in 3/4 is at count 12.
    c.Reset();
    Clicks(c, 10, true, 4);
    EXPECT_EQ(Clicks(c, 6, true, 3), (std::vector<bool>{0, 0, 1, 0, 0, 1}));

    // Unticked clicks are plain and do not move the count.
    c.Reset();
    Clicks(c, 5, true, 4);
    EXPECT_EQ(Clicks(c, 7, false, 4), std::vector<bool>(7, false));
    EXPECT_EQ(c.Count(), 5);
}

} // namespace
