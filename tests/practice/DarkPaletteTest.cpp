// The main, Practice and Circle windows fix their own light background: under a dark desktop
// palette (light text on dark grounds, set before any window opens) as under the style's light
// one, every label, button, menu, field and list row must still read on what is drawn behind it.
#include "support/DarkPalette.h"

#include "app/AppFixture.h"
#include "mainwindow/MenuBar.h"
#include "practice/WCircle.h"
#include "practice/WTools.h"
#include "support/LaunchedApp.h"
#include "support/ShownWindow.h"
#include "support/TextContrast.h"

#include <QStyle>

namespace {

class DarkPaletteTest : public AppTest, public ::testing::WithParamInterface<bool> {
protected:
    void TearDown() override
    {
        launch_.reset();
        // Back to the desktop theme's palette for the tests that follow.
        QApplication::setPalette(QPalette());
        app_.reset();
    }

    std::unique_ptr<hv::test::LaunchedApp> launch_;
};

TEST_P(DarkPaletteTest, EveryTextOfTheThreeWindowsReads)
{
    const bool dark = GetParam();
    app_ = MakeApp();
    QApplication::setPalette(dark ? hv::test::DarkDesktopPalette()
                                  : QApplication::style()->standardPalette());
    launch_ = std::make_unique<hv::test::LaunchedApp>(*app_);
    ASSERT_TRUE(launch_->Opened());
    wMain* main = launch_->FrontMainWindow();
    ASSERT_NE(main, nullptr);
    MenuBar::Instance().Invoke(QStringLiteral("MenuWinMetro"));
    MenuBar::Instance().Invoke(QStringLiteral("MenuWinCircle"));
    WTools* practice = hv::test::ShownWindow<WTools>();
    WCircle* circle = hv::test::ShownWindow<WCircle>();
    ASSERT_NE(practice, nullptr);
    ASSERT_NE(circle, nullptr);
    EXPECT_EQ(hv::test::TextsBelowContrast(*main), "");
    EXPECT_EQ(hv::test::TextsBelowContrast(*practice), "");
    EXPECT_EQ(hv::test::TextsBelowContrast(*circle), "");

    // With the window background setting off, the main window follows the desktop's palette;
    // its lists keep their own row colours and so their own readable text.
    app_->prefs().Pref_Interface_WithBackGround = false;
    main->Pref_FromAppToZQ();
    EXPECT_EQ(hv::test::TextsBelowContrast(*main), "");
}

INSTANTIATE_TEST_SUITE_P(LightAndDark, DarkPaletteTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "DarkDesktop" : "LightDesktop";
                         });

} // namespace
