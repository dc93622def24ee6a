// An application object launched in the test's process as the executable launches it: its main
// windows' shell, the Tools commands and any others bound before the launch, the first main
// window opened. The application is closed before the shell goes, as at a quit.
#pragma once

#include "app/App.h"
#include "mainwindow/AppShell.h"
#include "mainwindow/wMain.h"
#include "practice/PracticeCommands.h"

#include <functional>

namespace hv::test {

class LaunchedApp {
public:
    // bindCommands: the menu commands beyond the Tools ones, bound with the shell before the launch.
    explicit LaunchedApp(App& app, const std::function<void(AppShell&)>& bindCommands = {})
        : app_(app), shell_(app.ForShell())
    {
        PracticeCommands::Bind(app_.ForPractice());
        if (bindCommands)
            bindCommands(shell_);
        app_.SetMainWindowFactory([this](App&) { return shell_.NewMainWindow(); });
        opened_ = app_.Open();
    }
    ~LaunchedApp() { app_.Close(); }
    LaunchedApp(const LaunchedApp&) = delete;
    LaunchedApp& operator=(const LaunchedApp&) = delete;

    // The launch went as far as the first main window.
    bool Opened() const { return opened_; }
    // The front main window; null when none is open.
    wMain* FrontMainWindow() const { return qobject_cast<wMain*>(app_.GetFrontWindow()); }

private:
    App& app_;
    AppShell shell_;
    bool opened_ = false;
};

} // namespace hv::test
