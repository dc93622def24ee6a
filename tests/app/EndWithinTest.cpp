// The bound on what is left of a quit once everything is saved: an end that waits on another
// process without end (a JACK server that answers nothing) is cut short with the quit's status,
// and one that comes in time is left its own.
#include "app/EndWithin.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace {

using namespace std::chrono_literals;

TEST(EndWithinDeathTest, AnEndThatWaitsForEverIsCutShortWithTheQuitsStatus)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            hv::EndWithin bound(200ms, 3);
            // A request that no server answers, here for far longer than the bound.
            std::this_thread::sleep_for(10s);
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(3), "");
}

TEST(EndWithinDeathTest, AnEndThatCameInTimeIsNotCutShortLater)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            {
                hv::EndWithin bound(200ms, 3);
            }
            // Past the bound: nothing may end the process for it now.
            std::this_thread::sleep_for(600ms);
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
