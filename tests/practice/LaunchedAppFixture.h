// A launched application with its main windows' shell and the Tools commands bound, in a fresh
// home folder: the front main window is open at (100, 60) on a 1920 x 1200 screen.
#pragma once

#include "app/AppFixture.h"
#include "support/LaunchedApp.h"

class LaunchedAppTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        app_ = MakeApp({{0, 0, 1200, 1920}});
        launch_ = std::make_unique<hv::test::LaunchedApp>(*app_,
                                                          [this](AppShell& shell) { BindCommands(shell); });
        ASSERT_TRUE(launch_->Opened());
        // The launch's notice on a machine without sound takes the front when the soundfont has
        // loaded: the tests start once it has come, or once no notice will.
        ASSERT_TRUE(WaitForSoundStart(*app_));
        main_ = launch_->FrontMainWindow();
        ASSERT_NE(main_, nullptr);
        main_->move(100, 60);
    }

    void TearDown() override
    {
        launch_.reset();
        app_.reset();
    }

    // Other menu commands a test needs, bound before the launch.
    virtual void BindCommands(AppShell&) { }

    std::unique_ptr<hv::test::LaunchedApp> launch_;
    wMain* main_ = nullptr;
};
