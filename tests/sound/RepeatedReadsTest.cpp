// Events a late JACK cycle finds again as an earlier read took them: taken once, and nothing else
// dropped.
#include "sound/RepeatedReads.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Ev {
    uint32_t time;
    std::vector<unsigned char> bytes;
};
using Buffer = std::vector<Ev>;

// The indexes of buffer that the reads take as new, after the earlier reads.
std::vector<int> Taken(hv::RepeatedReads& reads, uint32_t frameTime, const Buffer& buffer,
                       bool inStep = false)
{
    reads.Begin(frameTime, 128, inStep);
    std::vector<int> taken;
    for (size_t i = 0; i < buffer.size(); ++i) {
        const hv::RepeatedReads::Event e{buffer[i].time, buffer[i].bytes.size(), buffer[i].bytes.data()};
        if (!reads.Repeated(&e))
            taken.push_back(int(i));
    }
    return taken;
}

const Ev kOnA{10, {0x90, 60, 100}};
const Ev kOffA{70, {0x80, 60, 0}};
const Ev kOnB{20, {0x90, 62, 90}};
const Ev kOnC{90, {0x90, 64, 80}};

struct ReadCase {
    const char* name;
    uint32_t earlierFrameTime;
    Buffer earlier;
    uint32_t frameTime;
    Buffer now;
    std::vector<int> taken;
    // The later read is the first of a run a period after the earlier one's, which ended in its
    // own cycle.
    bool inStep = false;
};

class RepeatedReadsTest : public ::testing::TestWithParam<ReadCase> { };

TEST_P(RepeatedReadsTest, TakesEachEventOnce)
{
    const ReadCase& c = GetParam();
    hv::RepeatedReads reads;
    EXPECT_EQ(Taken(reads, c.earlierFrameTime, c.earlier).size(), c.earlier.size())
        << "a first read takes all";
    EXPECT_EQ(Taken(reads, c.frameTime, c.now, c.inStep), c.taken);
}

INSTANTIATE_TEST_SUITE_P(
    Reads, RepeatedReadsTest,
    ::testing::Values(
        // A late run found the source half way through writing the cycle; the next run, in the
        // same server cycle, finds all of it.
        ReadCase{"same_cycle_written_further", 1280, {kOnA}, 1280, {kOnA, kOnB, kOnC}, {1, 2}},
        // The late run read the last cycle's first event, then the source cleared and rewrote it.
        ReadCase{"same_cycle_torn_read", 1280, {kOffA, kOnB}, 1280, {kOnA, kOnB, kOnC}, {0, 2}},
        ReadCase{"same_cycle_read_again_whole", 1280, {kOnA, kOnB}, 1280, {kOnA, kOnB}, {}},
        ReadCase{"same_cycle_other_events", 1280, {kOnA}, 1280, {kOnB, kOnC}, {0, 1}},
        // Out of step: a render took the server into its next cycle before the source had written
        // it, and the run's second read found the buffer its first read took; or a run came for
        // the cycle before after the next one had begun.
        ReadCase{"next_cycle_the_same_buffer_out_of_step", 1280, {kOnA, kOffA}, 1408, {kOnA, kOffA}, {}},
        // A read after a long render found the source's next cycle half written; the run for that
        // cycle finds all of it.
        ReadCase{"next_cycle_written_further", 1280, {kOnB}, 1408, {kOnB, kOnC}, {1}},
        // The same note struck again, at another moment of the period: a new press.
        ReadCase{"next_cycle_the_note_again",
                 1280,
                 {kOnA},
                 1408,
                 {Ev{5, kOffA.bytes}, Ev{40, kOnA.bytes}},
                 {0, 1}},
        // A source that writes every event at the start of the period sent the same events at the
        // same places in two periods running, read by runs in step: both are new.
        ReadCase{
            "next_cycle_the_same_events_in_step", 1280, {kOnA, kOffA}, 1408, {kOnA, kOffA}, {0, 1}, true},
        // A run woken late for the cycle before began just after the next one, in step, before the
        // source wrote it: the note it struck still holds, and found again it is not struck twice.
        ReadCase{"next_cycle_a_held_note_again_in_step", 1280, {kOnA}, 1408, {kOnA, kOnB}, {1}, true},
        ReadCase{"two_cycles_on_the_same_buffer", 1280, {kOnA, kOffA}, 1536, {kOnA, kOffA}, {0, 1}},
        // A read after a long render took the next cycle, and the next run came periods later.
        ReadCase{"a_few_cycles_later_a_held_note_again", 1280, {kOnB, kOffA}, 1664, {kOnB, kOffA}, {}},
        // The machine held the source up: a late run found its buffer as the last read took it.
        ReadCase{"far_apart_a_held_note_again", 1280, {kOnB}, 1280 + 40 * 128, {kOnB}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// A read that found the buffer empty: the source wrote it since, and the same press after it is
// the source's again.
TEST(RepeatedReadsAfterAnEmptyRead, TheSameNoteAgainIsTaken)
{
    hv::RepeatedReads reads;
    Taken(reads, 1280, {kOnB});
    Taken(reads, 1408, {});
    EXPECT_EQ(Taken(reads, 1536, {kOnB}, true), std::vector<int>{0});
}

} // namespace
