// The real executable on a virtual X server (its own, through tests/support/with-x.sh) with an empty home
// folder: the first window shows the C major scale marked on its keyboard, Ctrl+N opens a second window,
// Ctrl+Q quits with status 0, and the next launch reopens at the stored place.
#include "Eventually.h"
#include "XSession.h"

#include "settings/Prefs.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using hvx::Geometry;
using hvx::Keys;
using hvx::MainWindows;
using hvx::WaitForWindowCount;
using hvx::Xdotool;

QString g_executable;

// How many pixels of each colour lie in the rectangle.
int CountColour(const QImage& image, const QRect& area, QRgb colour)
{
    int n = 0;
    for (int y = area.top(); y <= area.bottom() && y < image.height(); ++y)
        for (int x = area.left(); x <= area.right() && x < image.width(); ++x)
            n += (image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF);
    return n;
}

} // namespace

TEST(RealExecutable, MarksCMajorOpensQuitsAndReopensInPlace)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    Prefs defaults;
    hv::ResetDisplayAndSoundSettings(defaults);

    {
        hvx::LaunchedHarmovia launched(g_executable, home.path());
        ASSERT_FALSE(launched.window.isEmpty());
        const QString first = launched.window;
        QRect g;
        QRect keyboard;
        const QColor root = defaults.Pref_TabColor[1];
        QImage shot;
        (void)QTest::qWaitFor(
            [&] {
                // Taken again each time: the window may be mapped before the X server knows its size.
                g = Geometry(first);
                // The keyboard panel fills the bottom 240 pixels of the window.
                keyboard = QRect(20, g.height() - 30 - 200, 810, 200);
                shot = hvx::Shot(g);
                return CountColour(shot, keyboard, root.rgb()) > 20; // painted once the root's marker shows
            },
            10000);
        const QList<int> marked{1, 3, 5, 6, 8, 10, 12};
        for (int degree = 1; degree <= 12; ++degree) {
            const QColor colour = defaults.Pref_TabColor[degree];
            // Greys also shade the keys themselves; only true colours tell a marker apart.
            if (colour.red() == colour.green() && colour.green() == colour.blue())
                continue;
            const int pixels = CountColour(shot, keyboard, colour.rgb());
            if (marked.contains(degree))
                EXPECT_GT(pixels, 20) << "degree " << degree << " is not marked";
            else
                EXPECT_EQ(pixels, 0) << "degree " << degree << " is marked";
        }

        Keys(first, "ctrl+n");
        ASSERT_TRUE(WaitForWindowCount(2)) << "Ctrl+N opened no second window";
        QString second;
        for (const QString& w : MainWindows())
            if (w != first)
                second = w;
        Keys(second, "ctrl+w");
        ASSERT_TRUE(WaitForWindowCount(1)) << "Ctrl+W did not close the second window";

        Xdotool({"windowmove", "--sync", first, "200", "150"});
        ASSERT_EVENTUALLY_EQ(Geometry(first).topLeft(), QPoint(200, 150));
        launched.Quit();
    }
    {
        hvx::LaunchedHarmovia launched(g_executable, home.path());
        ASSERT_FALSE(launched.window.isEmpty()) << "on the second launch";
        const QString window = launched.window;
        EXPECT_EVENTUALLY_EQ(Geometry(window).topLeft(), QPoint(200, 150))
            << Geometry(window).x() << "," << Geometry(window).y();
        launched.Quit();
    }
}

int main(int argc, char* argv[])
{
    return hvx::RunTests(argc, argv, g_executable);
}
