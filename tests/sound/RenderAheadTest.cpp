// The synthesiser rendered a period ahead of JACK's cycle: the cycle plays the period rendered
// before and never waits for the one under way, however long the render takes.
#include "sound/RenderAhead.h"

#include "support/Eventually.h"

#include <QByteArray>
#include <QScopeGuard>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

namespace {

// A render that fills each period with its own number (1, 2, 3...) and, while held, takes as
// long as it is held, as a synthesiser does on a starved processor.
struct NumberedRender {
    static void Render(void* user, float* left, float* right, int frames)
    {
        auto* self = static_cast<NumberedRender*>(user);
        {
            std::unique_lock lock(self->mutex);
            self->released.wait(lock, [self] { return !self->held; });
        }
        const float number = float(++self->rendered);
        std::fill(left, left + frames, number);
        std::fill(right, right + frames, -number);
    }
    void Hold()
    {
        const std::lock_guard lock(mutex);
        held = true;
    }
    void Release()
    {
        {
            const std::lock_guard lock(mutex);
            held = false;
        }
        released.notify_all();
    }
    std::mutex mutex;
    std::condition_variable released;
    bool held = false;
    std::atomic<int> rendered{0};
};

// One JACK cycle: the number the outputs got (0 for silence), both channels checked alike.
float Cycle(RenderAhead& ahead, int frames = 128)
{
    std::vector<float> left(size_t(frames), 7.0f), right(size_t(frames), 7.0f);
    ahead.Cycle(left.data(), right.data(), frames);
    for (int i = 0; i < frames; ++i)
        if (left[size_t(i)] != left[0] || right[size_t(i)] != -left[0])
            return -1.0f;
    return left[0];
}

TEST(RenderAheadTest, EachCyclePlaysThePeriodRenderedSinceTheLastOne)
{
    NumberedRender render;
    RenderAhead ahead(&NumberedRender::Render, &render);
    ahead.Start(0);
    EXPECT_EQ(Cycle(ahead), 0.0f) << "nothing rendered before the first cycle";
    for (int period = 1; period <= 5; ++period) {
        ASSERT_EVENTUALLY_TRUE(render.rendered.load() == period && ahead.PeriodReady());
        EXPECT_EQ(Cycle(ahead), float(period));
    }
    EXPECT_EQ(ahead.LateCycles(), 0u);
}

TEST(RenderAheadTest, ACycleNeverWaitsForALateRenderAndPlaysItNextTime)
{
    NumberedRender render;
    RenderAhead ahead(&NumberedRender::Render, &render);
    ahead.Start(0);
    render.Hold();
    (void)Cycle(ahead); // asks for period 1, which is held
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(Cycle(ahead), 0.0f) << "silence while the render is under way";
    EXPECT_EQ(Cycle(ahead), 0.0f);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
    EXPECT_EQ(ahead.LateCycles(), 2u);
    render.Release();
    ASSERT_EVENTUALLY_TRUE(render.rendered.load() == 1 && ahead.PeriodReady());
    EXPECT_EQ(Cycle(ahead), 1.0f) << "the late period is played, not dropped";
    ASSERT_EVENTUALLY_TRUE(render.rendered.load() == 2 && ahead.PeriodReady());
    EXPECT_EQ(Cycle(ahead), 2.0f);
}

TEST(RenderAheadTest, APeriodRenderedForAnotherSizeIsNotPlayed)
{
    NumberedRender render;
    RenderAhead ahead(&NumberedRender::Render, &render);
    ahead.Start(0);
    (void)Cycle(ahead, 128);
    ASSERT_EVENTUALLY_TRUE(render.rendered.load() == 1 && ahead.PeriodReady());
    EXPECT_EQ(Cycle(ahead, 256), 0.0f) << "the server's period changed";
    ASSERT_EVENTUALLY_TRUE(render.rendered.load() == 2 && ahead.PeriodReady());
    EXPECT_EQ(Cycle(ahead, 256), 2.0f);
}

// What the cycle has for the owner's thread (MIDI) is passed on by the render thread, also when
// the render was still under way at the cycle; without the thread the caller passes it on itself.
TEST(RenderAheadTest, ANotifyAskedByACycleIsPassedOnOnceEvenWhenTheRenderIsLate)
{
    NumberedRender render;
    std::atomic<int> notified{0};
    RenderAhead ahead(
        &NumberedRender::Render, &render, [](void* n) { ++*static_cast<std::atomic<int>*>(n); }, &notified);
    std::vector<float> left(128), right(128);
    EXPECT_FALSE(ahead.Cycle(left.data(), right.data(), 128, true)) << "no thread to pass it on";
    ahead.Start(0);
    EXPECT_TRUE(ahead.Cycle(left.data(), right.data(), 128, true));
    ASSERT_EVENTUALLY_EQ(notified.load(), 1);
    ASSERT_EVENTUALLY_TRUE(render.rendered.load() == 1 && ahead.PeriodReady());
    render.Hold();
    (void)ahead.Cycle(left.data(), right.data(), 128, false); // asks for period 2, held
    EXPECT_TRUE(ahead.Cycle(left.data(), right.data(), 128, true)) << "late: taken up after the render";
    render.Release();
    ASSERT_EVENTUALLY_EQ(notified.load(), 2);
    ASSERT_EVENTUALLY_TRUE(render.rendered.load() == 2 && ahead.PeriodReady());
    EXPECT_EQ(notified.load(), 2);
}

// A thread that cannot have real-time priority would be late for a real-time cycle: the cycle
// renders its own period then, with no period of latency. (No system grants priority 1000.)
TEST(RenderAheadTest, WithoutRealTimePriorityForItsThreadEachCycleRendersItsOwnPeriod)
{
    // No RealtimeKit either: on a desktop it grants a thread a priority of its own choosing.
    const QByteArray bus = qgetenv("DBUS_SYSTEM_BUS_ADDRESS");
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/harmovia-test-bus");
    const auto restored = qScopeGuard([&] {
        if (bus.isNull())
            qunsetenv("DBUS_SYSTEM_BUS_ADDRESS");
        else
            qputenv("DBUS_SYSTEM_BUS_ADDRESS", bus);
    });
    NumberedRender render;
    RenderAhead ahead(&NumberedRender::Render, &render);
    ahead.Start(1000);
    EXPECT_FALSE(ahead.IsRendering());
    EXPECT_EQ(Cycle(ahead), 1.0f);
    EXPECT_EQ(Cycle(ahead), 2.0f);
}

TEST(RenderAheadTest, StoppedItPlaysSilenceAndAsksForNothing)
{
    NumberedRender render;
    RenderAhead ahead(&NumberedRender::Render, &render);
    EXPECT_EQ(Cycle(ahead), 0.0f);
    ahead.Start(0);
    ahead.Stop();
    EXPECT_EQ(Cycle(ahead), 0.0f);
    EXPECT_EQ(render.rendered.load(), 0);
}

} // namespace
