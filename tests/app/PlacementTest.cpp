// Window placement: saved places on any screen layout, defaults, and the stored size.
#include "app/WindowPlacement.h"

#include <gtest/gtest.h>

namespace {

using hv::WindowKind;

const QList<hv::ScreenArea> kOneScreen{{0, 0, 1050, 1680}};
const QList<hv::ScreenArea> kTwoScreens{{0, 0, 1050, 1680}, {0, 1680, 1200, 1920}};

hv::SavedPositions Saved(WindowKind kind, int top, int left)
{
    hv::SavedPositions s{};
    const int column = kind == WindowKind::Main ? 0 : kind == WindowKind::Practice ? 2 : 4;
    s[column] = top;
    s[column + 1] = left;
    return s;
}

TEST(WindowPlacement, Cases)
{
    struct Case {
        const char* name;
        WindowKind kind;
        hv::SavedPositions saved;
        QRect window;
        QList<hv::ScreenArea> screens;
        std::optional<QPoint> expected;
    };
    const QRect mainAt0(0, 0, 850, 590);
    const Case cases[] = {
        {"saved place on the screen", WindowKind::Main, Saved(WindowKind::Main, 200, 300), mainAt0,
         kOneScreen, QPoint(300, 200)},
        {"top 0 counts as nothing saved", WindowKind::Main, Saved(WindowKind::Main, 0, 500),
         QRect(10, 10, 850, 590), kOneScreen, std::nullopt},
        {"nothing saved, corner below the main screen",
         WindowKind::Main,
         {},
         QRect(0, 0, 900, 1100),
         kOneScreen,
         QPoint(100, 80)},
        {"second screen", WindowKind::Circle, Saved(WindowKind::Circle, 300, 2000), mainAt0, kTwoScreens,
         QPoint(2000, 300)},
        {"saved place on a screen that is gone", WindowKind::Circle, Saved(WindowKind::Circle, 300, 2000),
         QRect(5, 6, 400, 400), kOneScreen, std::nullopt},
        {"practice beyond the right edge",
         WindowKind::Practice,
         {},
         QRect(1500, 100, 300, 300),
         kOneScreen,
         QPoint(100, 100)},
        {"circle beyond the right edge",
         WindowKind::Circle,
         {},
         QRect(1500, 100, 400, 400),
         kOneScreen,
         QPoint(100, 150)},
        {"opener's place kept", WindowKind::Practice, {}, QRect(970, 80, 300, 300), kOneScreen, std::nullopt},
        {"other windows stay", WindowKind::Other, Saved(WindowKind::Main, 200, 300),
         QRect(5000, 5000, 10, 10), kOneScreen, std::nullopt},
        {"no screens", WindowKind::Main, {}, mainAt0, {}, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(hv::PlacedPosition(c.kind, c.saved, c.window, c.screens), c.expected) << c.name;
}

// A stored place that leaves part of the window (with its frame) off its screen is moved as
// little as needed for the whole window to be on that screen.
TEST(WindowPlacement, StoredPlacePartlyOffScreenComesBackWhole)
{
    const QList<hv::ScreenArea> wide{{0, 0, 1000, 1600}};
    const QMargins frame(1, 24, 1, 1);
    struct Case {
        const char* name;
        WindowKind kind;
        hv::SavedPositions saved;
        QSize size;
        QList<hv::ScreenArea> screens;
        QPoint expected;
    };
    const Case cases[] = {
        {"30 of 310 px on the right",
         WindowKind::Practice,
         Saved(WindowKind::Practice, 600, 1570),
         {310, 396},
         wide,
         QPoint(1600 - 1 - 310, 600)},
        {"past the foot",
         WindowKind::Circle,
         Saved(WindowKind::Circle, 900, 300),
         {400, 400},
         wide,
         QPoint(300, 1000 - 1 - 400)},
        {"title bar above the top",
         WindowKind::Main,
         Saved(WindowKind::Main, 5, 300),
         {850, 612},
         wide,
         QPoint(300, 24)},
        {"on the second screen, off its right",
         WindowKind::Circle,
         Saved(WindowKind::Circle, 300, 3500),
         {400, 400},
         kTwoScreens,
         QPoint(1680 + 1920 - 1 - 400, 300)},
        {"larger than the screen: its top-left on it",
         WindowKind::Main,
         Saved(WindowKind::Main, 50, 40),
         {850, 612},
         {{0, 0, 600, 800}},
         QPoint(1, 24)},
        {"whole on the screen: unchanged",
         WindowKind::Practice,
         Saved(WindowKind::Practice, 200, 300),
         {310, 396},
         wide,
         QPoint(300, 200)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(hv::PlacedPosition(c.kind, c.saved, QRect(QPoint(), c.size), c.screens, frame), c.expected)
            << c.name;
    }
}

// A window growing at its foot (the circle's key table revealed): it grows down, moves up or
// aside as little as it can, never over the main window's title and menu bar nor over the
// other tool window; with no such room it stays in its column below the bar and is shorter.
TEST(WindowPlacement, GrowingWindowKeepsClearOfTheMenuBarAndTheOtherToolWindow)
{
    // The circle's frame, folded and revealed.
    const QSize folded(402, 424);
    constexpr int kRevealed = 698;
    const QRect big(0, 0, 1600, 1200);
    const QRect small(0, 0, 1024, 768);
    // 2560 x 1600 at scale 1.5, as the window system gives it.
    const QRect scaled(0, 0, 1707, 1067);
    const QRect bar(80, 100, 852, 45);
    struct Case {
        const char* name;
        QPoint from;
        QRect area;
        QRect bar;
        QList<QRect> occupied;
        QPoint at;
        int height;
    };
    const Case cases[] = {
        {"room below: grows down", {970, 80}, big, bar, {}, {970, 80}, kRevealed},
        {"moves up as little as needed", {970, 700}, big, bar, {}, {970, 502}, kRevealed},
        {"1024 x 768: no room whole below the bar, shorter", {8, 146}, small, bar, {}, {8, 165}, 768 - 165},
        {"scale 1.5: aside rather than over the practice window",
         {960, 520},
         scaled,
         bar,
         {QRect(960, 100, 312, 400)},
         {960 + 312 + 20, 1067 - kRevealed},
         kRevealed},
        {"column clear of the bar: up",
         {8, 300},
         small,
         QRect(500, 0, 300, 45),
         {},
         {8, 768 - kRevealed},
         kRevealed},
    };
    for (const Case& c : cases) {
        const hv::Grown g = hv::GrownPlace(QRect(c.from, folded), kRevealed, 544, c.area, c.bar, c.occupied);
        EXPECT_EQ(g.at, c.at) << c.name;
        EXPECT_EQ(g.height, c.height) << c.name;
        const QRect grown(g.at, QSize(folded.width(), g.height));
        EXPECT_TRUE(c.area.contains(grown)) << c.name;
        EXPECT_FALSE(grown.intersects(c.bar)) << c.name;
        for (const QRect& o : c.occupied)
            EXPECT_FALSE(grown.intersects(o)) << c.name;
    }
}

TEST(WindowPlacement, SavedTopEqualToScreenTopIsNotUsed)
{
    const QList<hv::ScreenArea> screens{{22, 0, 1000, 1600}};
    EXPECT_EQ(hv::PlacedPosition(WindowKind::Main, Saved(WindowKind::Main, 22, 300), QRect(50, 60, 850, 590),
                                 screens),
              std::nullopt);
    EXPECT_EQ(hv::PlacedPosition(WindowKind::Main, Saved(WindowKind::Main, 23, 300), QRect(50, 60, 850, 590),
                                 screens),
              QPoint(300, 23));
}

TEST(WindowPlacement, StoredSize)
{
    const QSize minimum(850, 590);
    struct Case {
        int height;
        int width;
        QList<hv::ScreenArea> screens;
        QSize expected;
    };
    const Case cases[] = {
        {0, 900, kOneScreen, {900, 590}},
        {700, 0, kOneScreen, {850, 700}},
        {0, 0, kOneScreen, {850, 590}},
        // Values a damaged file can hold: the window stays on the largest screen.
        {-100, 99999, kOneScreen, {1680, 590}},
        {5000, 1800, kTwoScreens, {1800, 1200}},
        {700, 99999, {}, {99999, 700}},
        {700, 1000, {{0, 0, 500, 800}}, {850, 590}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(hv::StoredSize(c.height, c.width, minimum, c.screens), c.expected)
            << c.height << " x " << c.width;
    }
}

} // namespace

// On a 1024 x 768 screen the main window leaves no room beside it: the tool windows go over it,
// within the screen, clear of its title and menu bar and of each other; on a wide screen they
// stay beside it.
TEST(WindowPlacement, ToolWindowsOnASmallScreenLeaveTheMenuBarAndEachOtherUncovered)
{
    const QList<hv::ScreenArea> small{{0, 0, 768, 1024}};
    const QRect screen(0, 0, 1024, 768);
    const QRect mainFrame(100, 80, 852, 612);
    const QRect bar(mainFrame.topLeft(), QPoint(mainFrame.right(), 125));
    const QSize practiceSize(312, 396);
    const QSize circleSize(402, 422);
    const QRect practice(hv::BesideMainWindow(mainFrame, practiceSize, {}, small, bar), practiceSize);
    EXPECT_TRUE(screen.contains(practice));
    EXPECT_FALSE(practice.intersects(bar));
    const QRect circle(hv::BesideMainWindow(mainFrame, circleSize, {practice}, small, bar), circleSize);
    EXPECT_TRUE(screen.contains(circle));
    EXPECT_FALSE(circle.intersects(bar));
    EXPECT_FALSE(circle.intersects(practice));

    EXPECT_EQ(hv::BesideMainWindow(mainFrame, practiceSize, {}, kOneScreen, bar),
              QPoint(mainFrame.right() + 1 + 20, mainFrame.y()));
}
