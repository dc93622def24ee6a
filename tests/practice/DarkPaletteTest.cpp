// The main, Practice and Circle windows fix their own light background: under a dark desktop
// palette (light text on dark grounds, set before any window opens) as under the style's light
// one, every label, button, menu, field and list row must still read on what is drawn behind it.
#include "app/AppFixture.h"
#include "mainwindow/AppShell.h"
#include "mainwindow/MenuBar1.h"
#include "mainwindow/wMain.h"
#include "practice/PracticeCommands.h"
#include "practice/WCircle.h"
#include "practice/WTools.h"
#include "support/DarkPalette.h"
#include "support/ShownWindow.h"
#include "support/TextContrast.h"

#include <QStyle>

namespace {

class DarkPaletteTest : public AppTest, public ::testing::WithParamInterface<bool> {
protected:
    void TearDown() override
    {
        if (app_)
            app_->Close();
        // Back to the desktop theme's palette for the tests that follow.
        QApplication::setPalette(QPalette());
        shell_.reset();
        app_.reset();
    }

    std::unique_ptr<AppShell> shell_;
};

TEST_P(DarkPaletteTest, EveryTextOfTheThreeWindowsReads)
{
    const bool dark = GetParam();
    app_ = MakeApp();
    QApplication::setPalette(dark ? hv::test::DarkDesktopPalette() : QApplication::style()->standardPalette());
    shell_ = std::make_unique<AppShell>(*app_);
    PracticeCommands::Bind(*app_);
    app_->SetMainWindowFactory([this](App&) { return shell_->NewMainWindow(); });
    ASSERT_TRUE(app_->Open());
    auto* main = qobject_cast<wMain*>(app_->GetFrontWindow());
    ASSERT_NE(main, nullptr);
    MenuBar1::Instance().Invoke(QStringLiteral("MenuWinMetro"));
    MenuBar1::Instance().Invoke(QStringLiteral("MenuWinCircle"));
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
    [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "DarkDesktop" : "LightDesktop"; });

} // namespace
