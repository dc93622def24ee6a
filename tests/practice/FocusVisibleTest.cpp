// Every control of the windows shows when it has the keyboard focus, and the mode tabs and the
// sharp/flat toggle show their state, under the style's light palette and a dark desktop
// palette: what changes on screen stands out (3:1) from what was drawn there before.
#include "PaletteFixture.h"

#include "platform/ReadableColours.h"
#include "support/DarkPalette.h"
#include "support/EveryWindow.h"
#include "support/LaunchedApp.h"
#include "support/TabStops.h"
#include "support/TextContrast.h"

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
        const QString name = stop->objectName().isEmpty()
            ? QString::fromLatin1(stop->metaObject()->className()) + u' ' + stop->parentWidget()->objectName()
            : stop->objectName();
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

    MenuBar::Instance().Invoke(QStringLiteral("MenuWinMetro"));
    MenuBar::Instance().Invoke(QStringLiteral("MenuWinCircle"));
    for (QWidget* tool :
         std::initializer_list<QWidget*>{hv::test::ShownWindow<WTools>(), hv::test::ShownWindow<WCircle>()}) {
        ASSERT_NE(tool, nullptr);
        EXPECT_EQ(FocusNotShown(*tool), "") << tool->objectName().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(LightAndDark, FocusVisibleTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "DarkDesktop" : "LightDesktop";
                         });

} // namespace
