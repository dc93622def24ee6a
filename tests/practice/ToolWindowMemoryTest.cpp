// The tool windows give back what they take: opened, painted and closed a hundred times, the heap
// in use ends where it began, give or take the noise of Qt's own caches.
#include "LaunchedAppFixture.h"

#include "practice/PracticeCommands.h"
#include "practice/WCircle.h"
#include "practice/WTools.h"
#include "support/Eventually.h"
#include "support/HeapInUse.h"

#include <QPointer>

#include <optional>

namespace {

using hvt::HeapInUse;

// Opens a window with open, closes it as its close button does and waits until it is deleted.
template <typename Open>
bool OpenAndClose(Open open)
{
    QPointer<QWidget> w = open();
    if (!w || !QTest::qWaitForWindowExposed(w))
        return false;
    // Painted as the window system shows it: the style's caches fill here.
    w->repaint();
    w->close();
    return QTest::qWaitFor([&] { return w.isNull(); }, hvt::kEventuallyMs);
}

class ToolWindowMemoryTest : public LaunchedAppTest {
protected:
    static constexpr int kWarmUp = 10;
    static constexpr int kCycles = 100;
    // Each practice window's pictures once stayed in the style's cache, 55 kB a cycle (5.5 MB
    // here). Qt 6.4's pixmap cache still keeps the name of every picture it has dropped, about
    // 4 kB a practice window (0.45 MB here); the bound lies between the two.
    static constexpr long long kNoiseBytes = 1536 * 1024;

    // Heap growth over kCycles cycles, after kWarmUp cycles that fill the caches; nothing when
    // a window did not open or was not deleted.
    template <typename Open>
    std::optional<long long> GrowthOver(Open open)
    {
        for (int i = 0; i < kWarmUp; ++i) {
            if (!OpenAndClose(open))
                return std::nullopt;
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const long long before = HeapInUse();
        for (int i = 0; i < kCycles; ++i) {
            if (!OpenAndClose(open))
                return std::nullopt;
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return HeapInUse() - before;
    }
};

TEST_F(ToolWindowMemoryTest, PracticeWindowOpenedAndClosedAHundredTimesKeepsNothing)
{
    const auto growth
        = GrowthOver([this] { return PracticeCommands::MenuWinMetro_Action(app_->ForPractice()); });
    ASSERT_TRUE(growth) << "a window did not open or was not deleted";
    EXPECT_LT(*growth, kNoiseBytes) << *growth / kCycles << " bytes kept a cycle";
}

TEST_F(ToolWindowMemoryTest, CircleWindowOpenedAndClosedAHundredTimesKeepsNothing)
{
    const auto growth
        = GrowthOver([this] { return PracticeCommands::MenuWinCircle_Action(app_->ForPractice()); });
    ASSERT_TRUE(growth) << "a window did not open or was not deleted";
    EXPECT_LT(*growth, kNoiseBytes) << *growth / kCycles << " bytes kept a cycle";
}

} // namespace
