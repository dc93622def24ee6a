// A launched application with its main windows' shell and the Tools commands bound, in a fresh
// home folder: the front main window is open at (100, 60) on a 1920 x 1200 screen.
#pragma once

#include "app/AppFixture.h"
#include "mainwindow/AppShell.h"
#include "mainwindow/wMain.h"
#include "practice/PracticeCommands.h"

class LaunchedAppTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        app_ = MakeApp({{0, 0, 1200, 1920}});
        shell_ = std::make_unique<AppShell>(*app_);
        PracticeCommands::Bind(*app_);
        BindCommands();
        app_->SetMainWindowFactory([this](App&) { return shell_->NewMainWindow(); });
        ASSERT_TRUE(app_->Open());
        // The launch's notice on a machine without sound takes the front when the soundfont has
        // loaded: the tests start once it has come, or once no notice will.
        ASSERT_TRUE(WaitForSoundStart(*app_));
        main_ = qobject_cast<wMain*>(app_->GetFrontWindow());
        ASSERT_NE(main_, nullptr);
        main_->move(100, 60);
    }

    void TearDown() override
    {
        if (app_)
            app_->Close();
        shell_.reset();
        app_.reset();
    }

    // Other menu commands a test needs, bound before the launch.
    virtual void BindCommands() {}

    std::unique_ptr<AppShell> shell_;
    wMain* main_ = nullptr;
};
