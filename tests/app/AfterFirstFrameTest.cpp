// Work held for a window's first frame: it comes after the first paint, once, and at its bound
// for a window that is never exposed.
#include "app/AfterFirstFrame.h"

#include "AppFixture.h"

#include <QElapsedTimer>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <chrono>

namespace {

class PaintCounting : public QWidget {
public:
    int paints = 0;

protected:
    void paintEvent(QPaintEvent*) override { ++paints; }
};

class AfterFirstFrameTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        SetUpApp();
    }
};

TEST_F(AfterFirstFrameTest, TheWorkComesOnceAfterTheFirstPaint)
{
    PaintCounting window;
    window.resize(200, 100);
    window.show();
    int calls = 0;
    int paintsBefore = -1;
    hv::AfterFirstFrame(
        &window,
        [&] {
            ++calls;
            paintsBefore = window.paints;
        },
        std::chrono::hours(1)); // from the exposure, not the bound
    const auto watches = [&] { return window.findChildren<QObject*>(Qt::FindDirectChildrenOnly).size(); };
    ASSERT_TRUE(QTest::qWaitFor([&] { return calls > 0 && watches() == 0; }));
    EXPECT_EQ(calls, 1);
    EXPECT_GE(paintsBefore, 1) << "the work came before the window was painted";
}

TEST_F(AfterFirstFrameTest, AWindowNeverExposedHasTheWorkDoneAtTheBound)
{
    QWidget window; // created, never shown
    window.winId();
    int calls = 0;
    QElapsedTimer since;
    since.start();
    hv::AfterFirstFrame(
        &window, [&] { ++calls; }, std::chrono::milliseconds(150));
    ASSERT_TRUE(QTest::qWaitFor([&] { return calls > 0; }));
    EXPECT_GE(since.elapsed(), 150);
    EXPECT_EQ(calls, 1);
}

} // namespace
