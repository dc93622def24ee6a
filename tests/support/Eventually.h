// Waiting for what a test asserts, under GoogleTest: the events run until the condition holds or
// the deadline passes, then the usual assertion reports the values. Qt's own QTRY_* must not be
// used here: outside QTest's runner a failed QTRY returns from the test without failing it.
#pragma once

#include <QTest>

#include <gtest/gtest.h>

namespace hvt {

// Seconds, not tens of milliseconds: a machine pinned to two busy cores must pass too. A
// condition that holds returns at once, so only a failing test pays the whole wait.
inline constexpr int kEventuallyMs = 10000;

} // namespace hvt

// One statement, so that it is safe under an if and a message can be streamed after it.
#define HV_EVENTUALLY(condition, assertion)                                                                  \
    switch (0)                                                                                               \
    case 0:                                                                                                  \
    default:                                                                                                 \
        if (((void)QTest::qWaitFor([&] { return static_cast<bool>(condition); }, hvt::kEventuallyMs),        \
             false)) {                                                                                       \
        } else                                                                                               \
            assertion

#define EXPECT_EVENTUALLY_TRUE(condition) HV_EVENTUALLY(condition, EXPECT_TRUE(condition))
#define ASSERT_EVENTUALLY_TRUE(condition) HV_EVENTUALLY(condition, ASSERT_TRUE(condition))
#define EXPECT_EVENTUALLY_EQ(actual, expected)                                                               \
    HV_EVENTUALLY((actual) == (expected), EXPECT_EQ(actual, expected))
#define ASSERT_EVENTUALLY_EQ(actual, expected)                                                               \
    HV_EVENTUALLY((actual) == (expected), ASSERT_EQ(actual, expected))
