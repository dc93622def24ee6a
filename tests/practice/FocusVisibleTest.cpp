// Every control of every window shows when it has the keyboard focus, Tab reaches the controls
// that the program draws itself and a mouse uses (colour wells, the tap pad, triangles, the
// link) and leaves every control it reaches, and the mode tabs and the sharp/flat toggle show
// their state, under the style's light palette and a dark desktop palette: what changes on
// screen stands out (3:1) from what was drawn there before.
#include "PaletteFixture.h"

#include "platform/ReadableColours.h"
#include "practice/TapingCanvas.h"
#include "support/DarkPalette.h"
#include "support/EveryWindow.h"
#include "support/LaunchedApp.h"
#include "support/TabStops.h"
#include "support/TextContrast.h"
#include "widgets/ColorCanvas.h"
#include "widgets/stStaticURL.h"

#include <QStyle>
#include <QToolButton>

namespace {

class FocusVisibleTest : public PaletteTest, public ::testing::WithParamInterface<bool> { };

// The share of the 2-pixel band around area (1 pixel off it) whose pixels changed between the
// two pictures by at least the focus indicator's contrast.
double ChangedBand(const QImage& before, const QImage& after, const QRect& area)
{
    const QRect outer = area.adjusted(-3, -3, 3, 3).intersected(before.rect());
    const QRect inner = area.adjusted(-1, -1, 1, 1);
    int band = 0;
    int changed = 0;
    for (int y = outer.top(); y <= outer.bottom(); ++y) {
        for (int x = outer.left(); x <= outer.right(); ++x) {
            if (inner.contains(x, y))
                continue;
            ++band;
            if (hv::ContrastRatio(QColor(before.pixel(x, y)), QColor(after.pixel(x, y)))
                >= hv::kGraphicContrast)
                ++changed;
        }
    }
    return band ? double(changed) / band : 0;
}

// The tab stops of window whose focus does not show around them, one ", " each.
std::string FocusNotShown(QWidget& window)
{
    QStringList hidden;
    window.activateWindow();
    if (!QTest::qWaitForWindowActive(&window))
        return "the window could not be activated";
    for (QWidget* stop : hv::test::TabStops(&window)) {
        const QString name = hv::test::StopName(stop);
        if (QWidget* focused = QApplication::focusWidget())
            focused->clearFocus();
        const QImage before = window.grab().toImage();
        stop->setFocus(Qt::TabFocusReason);
        if (!QTest::qWaitFor([stop] { return stop->hasFocus(); }, 5000)) {
            hidden << name + QStringLiteral(" (takes no focus)");
            continue;
        }
        const QImage after = window.grab().toImage();
        const QRect place(stop->mapTo(&window, QPoint(0, 0)), stop->size());
        if (ChangedBand(before, after, place) < 0.8)
            hidden << name;
    }
    return hidden.join(QStringLiteral(", ")).toStdString();
}

// The shown controls of window that a mouse uses and that the program draws itself, which no
// style makes Tab stops of.
QList<QWidget*> DrawnPressables(QWidget& window)
{
    QList<QWidget*> pressables;
    for (QWidget* w : window.findChildren<QWidget*>()) {
        if (w->isVisibleTo(&window) && w->isEnabled()
            && (qobject_cast<ColorCanvas*>(w) || qobject_cast<TapingCanvas*>(w) || qobject_cast<PopArrow*>(w)
                || qobject_cast<stStaticURL*>(w)))
            pressables << w;
    }
    return pressables;
}

// The drawn controls of window that a walk with Tab from its first stop never reaches.
std::string Unreached(QWidget& window)
{
    const QList<QWidget*> stops = hv::test::TabStops(&window);
    const QList<QWidget*> walk = stops.isEmpty() ? QList<QWidget*>() : hv::test::TabWalk(stops.first());
    QStringList unreached;
    for (QWidget* control : DrawnPressables(window)) {
        if (!walk.contains(control))
            unreached << hv::test::StopName(control);
    }
    return unreached.join(QStringLiteral(", ")).toStdString();
}

TEST_P(FocusVisibleTest, EveryControlShowsItsFocusAndTheTogglesTheirState)
{
    app_ = MakeApp();
    QApplication::setPalette(GetParam() ? hv::test::DarkDesktopPalette()
                                        : QApplication::style()->standardPalette());
    launch_ = std::make_unique<hv::test::LaunchedApp>(*app_);
    ASSERT_TRUE(launch_->Opened());
    wMain* main = launch_->FrontMainWindow();
    ASSERT_NE(main, nullptr);
    // Without sound hardware the silent notice comes up and takes the activation: it goes first.
    ASSERT_TRUE(WaitForSoundStart(*app_));
    if (QMessageBox* notice = SoundNotice())
        notice->close();
    EXPECT_EQ(FocusNotShown(*main), "") << "main window";

    // The selected mode tab stands out from the others without the focus.
    auto* tabs = hv::test::Child<GradientTabBar>(main, "modeTabs");
    tabs->clearFocus();
    const QImage bar = tabs->grab().toImage();
    const int third = bar.width() / 3;
    const QColor selected = hv::test::CommonestColour(bar, QRect(8, 2, third - 16, bar.height() - 4));
    const QColor other = hv::test::CommonestColour(bar, QRect(third + 8, 2, third - 16, bar.height() - 4));
    EXPECT_GE(hv::ContrastRatio(selected, other), hv::kGraphicContrast);

    // The side of the sharp/flat toggle in use shows it.
    auto* sharp = hv::test::Child<QToolButton>(main, "sharpSpelling");
    auto* flat = hv::test::Child<QToolButton>(main, "flatSpelling");
    ASSERT_TRUE(sharp->isChecked() != flat->isChecked());
    const QImage pressed = (sharp->isChecked() ? sharp : flat)->grab().toImage();
    const QImage released = (sharp->isChecked() ? flat : sharp)->grab().toImage();
    ASSERT_EQ(pressed.size(), released.size());
    // Compared on the buttons' edges, away from their different signs.
    EXPECT_GE(ChangedBand(released, pressed, released.rect().adjusted(3, 3, -3, -3)), 0.5);

    QStringList visited;
    QStringList pressables;
    hv::test::VisitEveryWindow(*app_, *main, [&](const QString& name, QWidget& window) {
        visited << name;
        EXPECT_EQ(FocusNotShown(window), "") << name.toStdString();
        EXPECT_EQ(hv::test::FocusTraps(&window), "") << name.toStdString();
        EXPECT_EQ(Unreached(window), "") << name.toStdString();
        for (QWidget* control : DrawnPressables(window))
            pressables << QString::fromLatin1(control->metaObject()->className());
    });
    for (const char* expected : {"practice-tap-pad", "circle-table", "about", "preferences-keyboard",
                                 "preferences-general", "update"})
        EXPECT_TRUE(visited.contains(QLatin1String(expected))) << expected;
    // The walk met the kinds it is about.
    for (const char* kind : {"ColorCanvas", "TapingCanvas", "PopArrow", "stStaticURL"})
        EXPECT_TRUE(pressables.contains(QLatin1String(kind))) << kind;
}

INSTANTIATE_TEST_SUITE_P(LightAndDark, FocusVisibleTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "DarkDesktop" : "LightDesktop";
                         });

} // namespace
